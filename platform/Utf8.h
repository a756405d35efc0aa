// UTF-8: telling it from CP936 input, and converting it to and from UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// text without a leading UTF-8 byte order mark.
std::string_view withoutUtf8Bom(std::string_view text);

// The UTF-16 form of well-formed UTF-8; nullopt otherwise.
std::optional<std::u16string> utf16FromUtf8(std::string_view text);
// The UTF-16 form of any bytes: each byte that starts no well-formed character becomes
// U+FFFD, the rest as utf16FromUtf8 gives it.
std::u16string utf16FromUtf8Replacing(std::string_view text);
// How many bytes at the end of text (0 to 3) begin a character that more bytes could
// still make well-formed: text cut in the middle of a character.
size_t unfinishedUtf8Tail(std::string_view text);
// The UTF-8 form of UTF-16; nullopt when it has a lone surrogate.
std::optional<std::string> utf8FromUtf16(std::u16string_view units);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace veskaro::platform
