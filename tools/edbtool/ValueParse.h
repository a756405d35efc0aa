// Command-line texts as field values, and the equality that find uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tables/FieldKind.h"
#include "tables/FieldValue.h"

namespace veskaro::edbtool {

// The value a UTF-8 argument stands for in a field of the given kind, or nullopt when it
// does not parse for that kind. Numeric fields get a long integer for an integer and a
// double for a number with a fraction or exponent, so the layer's conversions apply.
std::optional<tables::FieldValue> parseFieldValue(tables::FieldKind kind, std::string_view utf8);

// A record index: decimal digits, 0 up to the largest 32-bit count.
std::optional<int32_t> parseIndex(std::string_view text);

// Whether a stored value equals a value from parseFieldValue for the same field: texts
// byte for byte, numbers numerically, byte arrays by their bytes.
bool sameValue(const tables::FieldValue& stored, const tables::FieldValue& wanted);

}  // namespace veskaro::edbtool
