// Exact conversions between a code page and UTF-16, for paths and CP936 text.
#pragma once

#include "platform/win32/Win32Api.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

constexpr UINT kCp936 = 936;

// nullopt when text has a byte sequence the code page does not define.
std::optional<std::wstring> wideFromCodePage(UINT codePage, std::string_view text);
// nullopt when text has a character the code page cannot hold (no best-fit guesses).
std::optional<std::string> codePageFromWide(UINT codePage, std::wstring_view text);

}  // namespace veskaro::platform
