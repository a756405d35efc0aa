// The demo client's standard handles: UTF-8 lines in, UTF-8 lines out, each written at
// once (no buffer), so a script sees a command's answer before it sends the next one.
#pragma once

#include <windows.h>

#include <string>

class StdinLines {
public:
    // The next line without its line end (\n or \r\n); false at the end of input.
    bool next(std::string& line);

private:
    bool fill();

    HANDLE handle_ = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending_;
    bool ended_ = false;
};

void writeOut(const std::string& line);  // line + "\n" on standard output
void writeErr(const std::string& line);  // line + "\n" on standard error
