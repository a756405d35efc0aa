// CP936 text: byte scanning that respects double-byte characters, and conversion to and
// from UTF-8 at the program's edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

// A CP936 lead byte starts a two-byte character.
constexpr bool isCp936LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Index of the last byte of text that is c as a single-byte character (never the
// trail byte of a double-byte character), or npos.
size_t lastSingleByte(std::string_view text, bool (*matches)(char));

// Case-insensitive comparison that folds only single-byte ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Number of characters in text: a lead byte and the byte after it count as one.
size_t cp936CharacterCount(std::string_view text);

// The longest start of text of at most maxBytes bytes that cuts no double-byte character
// in two: what of a name fits a field of that width.
std::string_view cp936Prefix(std::string_view text, size_t maxBytes);

// UTF-8 to CP936; nullopt when the text is not valid UTF-8 or has a character CP936
// cannot hold.
std::optional<std::string> cp936FromUtf8(std::string_view utf8);
// CP936 to UTF-8; a byte or pair that is not CP936 becomes U+FFFD.
std::string utf8FromCp936(std::string_view cp936);

// UTF-16 code units to CP936, as WideCharToMultiByte with code page 936 and no default
// character given: each unit that CP936 cannot hold (a lone or paired surrogate
// included) becomes '?'. Windows first composes a letter and a combining mark that
// CP936 holds as one character; the POSIX build does not.
std::string cp936FromUtf16(std::u16string_view units);
// CP936 to UTF-16 code units; a byte or pair that is not CP936 becomes U+FFFD.
std::u16string utf16FromCp936(std::string_view cp936);
// The same, appended to out: a caller that decodes many texts reuses one buffer.
void appendUtf16FromCp936(std::string_view cp936, std::u16string& out);

}  // namespace veskaro::platform
