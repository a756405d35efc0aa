// std::cout and std::cerr of the console tool on Windows: a console gets characters
// through WriteConsoleW, so a Chinese console (code page 936) shows the UTF-8 text
// without chcp 65001; a redirected stream gets the UTF-8 bytes.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <algorithm>
#include <iostream>

#include "platform/CommandLine.h"
#include "platform/Utf8StreamBuf.h"

namespace veskaro::platform {

namespace {

// One call moves at most this much, well inside a DWORD and the console's buffer.
constexpr size_t kMaxChunk = 16 * 1024;

class StandardHandleSink final : public TextSink {
public:
    explicit StandardHandleSink(DWORD which) : handle_(GetStdHandle(which)) {}

    // GetConsoleMode fails on a file, a pipe and a missing handle alike.
    bool isConsole() const override {
        DWORD mode = 0;
        return GetConsoleMode(handle_, &mode) != 0;
    }

    bool writeCharacters(std::u16string_view units) override {
        while (!units.empty()) {
            DWORD chunk = static_cast<DWORD>(std::min(units.size(), kMaxChunk));
            DWORD written = 0;
            if (!WriteConsoleW(handle_, units.data(), chunk, &written, nullptr) || written == 0) {
                return false;
            }
            units.remove_prefix(written);
        }
        return true;
    }

    bool writeBytes(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }

private:
    HANDLE handle_;
};

}  // namespace

// Made once and never destroyed: the streams flush at exit, after static objects are gone.
void useUtf8StandardStreams() {
    static auto* outSink = new StandardHandleSink(STD_OUTPUT_HANDLE);
    static auto* errSink = new StandardHandleSink(STD_ERROR_HANDLE);
    static auto* out = new Utf8StreamBuf(*outSink);
    static auto* err = new Utf8StreamBuf(*errSink);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
}

}  // namespace veskaro::platform
