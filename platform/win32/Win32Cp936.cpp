// CP936 <-> UTF-8 through code page 936 itself, so the result does not depend on the
// system's ANSI code page.
#include <algorithm>
#include <climits>

#include "platform/Cp936.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

std::optional<std::string> cp936FromUtf8(std::string_view utf8) {
    auto wide = wideFromCodePage(CP_UTF8, utf8);
    if (!wide) return std::nullopt;
    return codePageFromWide(kCp936, *wide);
}

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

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

// No default character is given, so the code page's own ('?') stands for each unit it
// cannot hold. Text longer than one call takes goes in pieces that keep surrogate
// pairs whole.
std::string cp936FromUtf16(std::u16string_view units) {
    std::string cp936;
    while (!units.empty()) {
        size_t take = std::min<size_t>(units.size(), INT_MAX / 2);
        if (take < units.size() && isHighSurrogate(units[take - 1])) --take;
        const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
        int size = static_cast<int>(take);
        int needed = WideCharToMultiByte(kCp936, WC_COMPOSITECHECK, wide, size, nullptr, 0, nullptr,
                                         nullptr);
        if (needed <= 0) break;
        size_t start = cp936.size();
        cp936.resize(start + static_cast<size_t>(needed));
        int written = WideCharToMultiByte(kCp936, WC_COMPOSITECHECK, wide, size,
                                          cp936.data() + start, needed, nullptr, nullptr);
        cp936.resize(start + static_cast<size_t>(std::max(written, 0)));
        units.remove_prefix(take);
    }
    return cp936;
}

}  // namespace veskaro::platform

namespace veskaro::platform {

std::u16string utf16FromCp936(std::string_view cp936) {
    std::u16string units;
    appendUtf16FromCp936(cp936, units);
    return units;
}

void appendUtf16FromCp936(std::string_view cp936, std::u16string& out) {
    if (cp936.empty()) return;  // the API refuses a length of 0
    const size_t start = out.size();
    // In one pass, straight into out: code page 936 makes at most one unit of a byte.
    if (cp936.size() <= INT_MAX) {
        const int size = static_cast<int>(cp936.size());
        out.resize(start + cp936.size());
        const int written =
            MultiByteToWideChar(kCp936, MB_ERR_INVALID_CHARS, cp936.data(), size,
                                reinterpret_cast<wchar_t*>(out.data() + start), size);
        if (written > 0) {
            out.resize(start + static_cast<size_t>(written));
            return;
        }
        out.resize(start);
    }
    auto wide = wideFromCodePage(kCp936, cp936);
    if (!wide) wide = wideReplacingBadBytes(cp936);
    out.append(reinterpret_cast<const char16_t*>(wide->data()), wide->size());
}

}  // namespace veskaro::platform
