// One line of the demo client's standard input, taken apart (no window work here).
#pragma once

#include <string>
#include <string_view>

enum class CommandKind {
    Empty,
    Open,
    None,
    Move,
    Hide,
    Show,
    Quit,
    State,
    Busy,
    BusyWhenActive,
    BusyAtPaste,
    BusyAfterPaste,
    Clear,
    Bad
};

struct Command {
    CommandKind kind = CommandKind::Empty;
    std::wstring wxid, nickname;              // open
    int x = 0, y = 0, width = 0, height = 0;  // move
    int ms = 0;                               // busy, busy-when-active, busy-*-paste
    int paste = 0;                            // busy-*-paste: which paste from now, from 1
    std::string error;                        // Bad: what is wrong, for the error line
};

// line: UTF-8, without its line end.
Command parseCommand(std::string_view line);
