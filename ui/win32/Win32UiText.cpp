#include "ui/win32/Win32UiText.h"

#include "platform/win32/Win32Api.h"

#include <climits>

namespace veskaro::ui::win32 {

namespace {
constexpr UINT kCp936 = 936;
}

std::wstring wideFromCp936(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    int size = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(kCp936, 0, text.data(), size, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(kCp936, 0, text.data(), size, wide.data(), needed);
    return wide;
}

std::string cp936FromWide(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    int size = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(kCp936, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(kCp936, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

}  // namespace veskaro::ui::win32
