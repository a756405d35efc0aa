// WeChat.exe, the demo client: a stand-in for the chat client, for demos and for the
// end-to-end tests under Wine. A console program, so a script drives it through its
// standard input and reads its answers on standard output.
//
// Memory. The process loads WeChatWin.dll, linked at the fixed base 0x10000000 (no ASLR,
// no high-entropy addresses), whose image reaches past both offsets below. [x] is the
// 32-bit little-endian value at x; every pointer, node and buffer lies inside the DLL's
// image, so all of them fit 32 bits in the 64-bit build as in the 32-bit one.
//   base + 0x178CA34   [.] -> the open conversation's WXID: UTF-16LE, zero-terminated,
//                      a buffer of 64 units
//   base + 0x1789D54   the nickname chain: [[[[[base + 0x1789D54] + 0] + 0x110] + 0] + 0x58]
//                      + 0x3DC (no read at the last step) is the nickname: UTF-16LE,
//                      zero-terminated, a buffer of 128 units
// The pointers are set when the DLL loads and never change; each write zero-fills a
// whole buffer first and cuts a text that does not fit. With no open conversation (at
// start and after "none") both buffers are all zero.
//
// Commands, one a line on standard input (UTF-8; \n or \r\n):
//   open WXID NICKNAME  make that the open conversation; the nickname is the rest of the
//                       line after the WXID and one space (spaces kept). The conversation
//                       is added to the list if new, and selected.
//   none                no open conversation
//   move X Y W H        the main window's outer rectangle
//   hide / show         hide the main window (it keeps its rectangle) / show it again
//                       without activating it
//   state               one JSON line on standard output:
//                       {"wxid":..,"nickname":..,"input":..,"sent":[..],"rect":[x,y,w,h],
//                        "busy":N,"window":"0x.."}
//                       (texts as read back through the layout above; rect is the outer
//                       rectangle as left, top, width, height; busy counts the busy times
//                       begun; window is the main window's handle in hex, which tells
//                       one client's window from another's of the same caption)
//   busy MS             from now on the window thread does nothing for MS milliseconds
//                       (it sleeps without reading its queue: input, the injected Ctrl+V
//                       among it, and posted messages wait), as a client that is loading
//                       or slow; the command itself returns at once, a later one
//                       (state too) is carried out once the busy time is over
//   busy-when-active MS the same busy time, beginning when the main window is next
//                       activated (as by a sender bringing it to the front), so that
//                       the keys sent after the activation wait behind it
//   busy-at-paste N MS  the same busy time, beginning at the Nth paste from now (1: the
//                       next), after its Ctrl+V is taken and before the clipboard is read,
//                       so that the sender's part waits on the clipboard meanwhile
//   busy-after-paste N MS  the same, beginning once the Nth paste from now is in the box,
//                       so that the sender's next part waits for the client to answer
//   clear               empty the input box
//   quit                end (exit code 0); so does the end of input
// Only "state" writes to standard output, so a script reads exactly one line per
// "state". A command is carried out, and its output written, before the next line is
// read. Unknown or malformed lines give one line on standard error and are skipped.
//
// Window: class WeChatMainWndForPC, caption 微信, at 100,50 and 800x600 at start; the
// conversation list (a click opens that conversation, as "open" does), the input box
// (Ctrl+V pastes: the clipboard's CF_UNICODETEXT is read when the key is handled, with
// the box's window as the clipboard's opener; Enter moves its text to the sent-messages
// log) and the log. A modifier still down when a key is handled counts, as the system
// has it then: Ctrl+Alt+V pastes nothing, as on Windows, and Ctrl+Enter breaks the line
// instead of sending, as in the real client; each says so on standard error.
//
// Arguments: --conversation WXID NICKNAME (repeatable) lists a conversation at start
// without opening it.
#include <windows.h>

#include <string>
#include <vector>

#include "Console.h"
#include "MainWindow.h"
#include "Text.h"
#include "WeChatWin.h"

namespace {

// Standard input is read on its own thread; each line goes to the UI thread, which
// carries it out before SendMessage returns, so answers keep the order of the commands.
DWORD WINAPI readCommands(LPVOID param) {
    HWND window = static_cast<HWND>(param);
    StdinLines in;
    std::string line;
    while (in.next(line)) {
        SendMessageW(window, kRunCommandMessage, 0, LPARAM(&line));
        if (!IsWindow(window)) return 0;
    }
    std::string quit = "quit";
    SendMessageW(window, kRunCommandMessage, 0, LPARAM(&quit));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    struct Start {
        std::wstring wxid, nickname;
    };
    std::vector<Start> listed;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--conversation" && i + 2 < argc) {
            listed.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else {
            writeErr("usage: WeChat.exe [--conversation WXID NICKNAME]...");
            return 2;
        }
    }

    DemoClearConversation();
    MainWindow window;
    if (!window.create(GetModuleHandleW(nullptr))) {
        writeErr("WeChat: cannot create the main window");
        return 1;
    }
    for (const Start& s : listed) window.addConversation(s.wxid, s.nickname);

    HANDLE reader = CreateThread(nullptr, 0, readCommands, window.handle(), 0, nullptr);
    if (!reader) {
        writeErr("WeChat: cannot start the command reader");
        return 1;
    }
    CloseHandle(reader);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The reader may still wait on standard input; leaving main ends the process and it.
    return 0;
}
