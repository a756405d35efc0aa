#include "tests/e2e/desktop_check/Report.h"

#include <cstdio>

namespace veskaro::desktop_check {

namespace {
int failed = 0;
}  // namespace

void check(bool ok, const std::string& name, const std::string& details) {
    if (ok) {
        std::printf("ok %s\n", name.c_str());
    } else {
        std::printf("FAIL %s: %s\n", name.c_str(), details.c_str());
        ++failed;
    }
    std::fflush(stdout);
}

void note(const std::string& name, const std::string& what) {
    std::printf("note %s: %s\n", name.c_str(), what.c_str());
    std::fflush(stdout);
}

int failures() { return failed; }

std::string escaped(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        char piece[8];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            text += c;
        } else {
            std::snprintf(piece, sizeof piece, "\\x%02x", b);
            text += piece;
        }
    }
    return text + "\"";
}

std::string hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace veskaro::desktop_check
