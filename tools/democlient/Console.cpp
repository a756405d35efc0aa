#include "Console.h"

#include "Text.h"

namespace {

bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return GetConsoleMode(h, &mode) != 0;
}

// A pipe or file takes the UTF-8 bytes as they are; a console takes UTF-16, whatever its
// code page.
void put(DWORD which, const std::string& line) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
    std::string s = line + "\n";
    DWORD done = 0;
    if (isConsole(h)) {
        std::wstring w = fromUtf8(s);
        WriteConsoleW(h, w.data(), DWORD(w.size()), &done, nullptr);
    } else {
        // No FlushFileBuffers: on a pipe it would wait for the reader.
        WriteFile(h, s.data(), DWORD(s.size()), &done, nullptr);
    }
}

}  // namespace

void writeOut(const std::string& line) { put(STD_OUTPUT_HANDLE, line); }
void writeErr(const std::string& line) { put(STD_ERROR_HANDLE, line); }

bool StdinLines::fill() {
    if (ended_ || handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
    DWORD got = 0;
    if (isConsole(handle_)) {
        wchar_t buf[1024];
        if (!ReadConsoleW(handle_, buf, 1024, &got, nullptr) || got == 0)
            return ended_ = true, false;
        pending_ += toUtf8(std::wstring_view(buf, got));
    } else {
        char buf[4096];
        if (!ReadFile(handle_, buf, sizeof buf, &got, nullptr) || got == 0)
            return ended_ = true, false;
        pending_.append(buf, got);
    }
    return true;
}

bool StdinLines::next(std::string& line) {
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line.assign(pending_, 0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (!fill()) break;
    }
    if (pending_.empty()) return false;
    // The last line may lack its line end.
    line.swap(pending_);
    pending_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
