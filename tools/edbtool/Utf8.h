// Telling UTF-8 input from CP936 input.
#pragma once

#include <string_view>

namespace veskaro::edbtool {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// text without a leading UTF-8 byte order mark.
std::string_view withoutUtf8Bom(std::string_view text);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace veskaro::edbtool
