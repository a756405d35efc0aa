// CP936 <-> UTF-8 through code page 936 itself, so the result does not depend on the
// system's ANSI code page.
#include "platform/Cp936.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

std::optional<std::string> cp936FromUtf8(std::string_view utf8) {
    auto wide = wideFromCodePage(CP_UTF8, utf8);
    if (!wide) return std::nullopt;
    return codePageFromWide(kCp936, *wide);
}

namespace {

// Character by character, so that one bad byte costs one U+FFFD and no more.
std::wstring wideReplacingBadBytes(std::string_view cp936) {
    std::wstring wide;
    size_t i = 0;
    while (i < cp936.size()) {
        auto byte = static_cast<BYTE>(cp936[i]);
        size_t size = (IsDBCSLeadByteEx(kCp936, byte) && i + 1 < cp936.size()) ? 2 : 1;
        if (auto piece = wideFromCodePage(kCp936, cp936.substr(i, size))) {
            wide += *piece;
            i += size;
        } else {
            wide += L'\xFFFD';
            i += 1;
        }
    }
    return wide;
}

}  // namespace

std::string utf8FromCp936(std::string_view cp936) {
    auto wide = wideFromCodePage(kCp936, cp936);
    if (!wide) wide = wideReplacingBadBytes(cp936);  // the slow way only for bad text
    return codePageFromWide(CP_UTF8, *wide).value_or(std::string());
}

}  // namespace veskaro::platform
