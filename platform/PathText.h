// Path text: the CP936 form in which paths travel through the program, extended so that
// a path may hold characters CP936 cannot (a run directory under a Korean user name).
// Each such character is written as four bytes: a lead byte, a digit, a lead byte, a
// digit, numbering its code point. No CP936 text has a lead byte before a digit (trail
// bytes are 0x40..0xFE), and the byte scanners of Cp936.h step over the four bytes in two
// pairs, so separators, dots and letter case are found as in plain CP936. A path that
// CP936 holds whole is its CP936 bytes, unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

// The path text of a UTF-16 path; nullopt when it has a lone surrogate.
std::optional<std::string> pathTextFromUtf16(std::u16string_view path);
// The UTF-16 path that path text names; nullopt when it is neither CP936 nor an escape.
std::optional<std::u16string> utf16FromPathText(std::string_view text);

}  // namespace veskaro::platform
