// iconv between two named encodings, for the CP936 edges of the POSIX build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::platform {

// Converts text whole; nullopt when any part of it cannot be converted.
std::optional<std::string> convertExactly(const char* to, const char* from, std::string_view text);

// Converts text, putting replacement (in the target encoding) in place of each input
// byte that does not decode, then going on with the next byte.
std::string convertReplacing(const char* to, const char* from, std::string_view text,
                             std::string_view replacement);

}  // namespace veskaro::platform
