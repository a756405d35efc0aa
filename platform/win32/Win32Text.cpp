#include "platform/win32/Win32Text.h"

#include <climits>

namespace veskaro::platform {

std::optional<std::wstring> wideFromCodePage(UINT codePage, std::string_view text) {
    if (text.empty()) return std::wstring();  // the API refuses a length of 0
    if (text.size() > INT_MAX) return std::nullopt;
    int size = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(),
                            needed) != needed) {
        return std::nullopt;
    }
    return wide;
}

std::optional<std::string> codePageFromWide(UINT codePage, std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX) return std::nullopt;
    int size = static_cast<int>(text.size());
    // UTF-8 reports bad input by flag; other code pages by the default-character flag.
    bool utf8 = codePage == CP_UTF8;
    DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    int needed = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr,
                                     usedDefaultOut);
    if (needed <= 0 || usedDefault) return std::nullopt;
    std::string narrow(static_cast<size_t>(needed), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), needed, nullptr,
                            usedDefaultOut) != needed ||
        usedDefault) {
        return std::nullopt;
    }
    return narrow;
}

}  // namespace veskaro::platform
