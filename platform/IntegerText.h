// Integer text as shlwapi's StrToIntExA reads it with STIF_SUPPORT_HEX: leading spaces,
// an optional sign, then "0x"/"0X" and hexadecimal digits, or decimal digits; reading
// stops at the first byte that is no digit. The value wraps to 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veskaro::platform {

// nullopt where StrToIntExA reports failure (no digit where one must be).
std::optional<int32_t> parseIntegerText(std::string_view text);

}  // namespace veskaro::platform
