// Byte sequences as hexadecimal text, the way the tool shows and takes byte-array values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaro::edbtool {

// Two lowercase digits per byte.
std::string hexFromBytes(std::string_view bytes);

// Digits of either case, two per byte; nullopt for an odd length or a non-hex character.
std::optional<std::string> bytesFromHex(std::string_view hex);

}  // namespace veskaro::edbtool
