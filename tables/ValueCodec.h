// Field bytes to values and values to field bytes, with the conversions between numeric
// kinds. Memo and byte-array fields hold only a block number here; their values travel
// through the memo file.
#pragma once

#include <cstdint>
#include <string_view>

#include "tables/FieldValue.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

// Whether a write may put value into field: the same value kind, or both numeric.
bool fitsField(const FieldValue& value, const Field& field);

// The value of a field that is not kept in the memo file, from its bytes in a record.
FieldValue decodeField(const Field& field, const uint8_t* bytes);
// The value of a memo or byte-array field from its chain's bytes.
FieldValue decodeChain(const Field& field, std::string chain);

// Stores value (which fits the field) into the field's bytes of a record. For a text
// field only the text and its NUL are copied, cut at the width.
void encodeField(const Field& field, const FieldValue& value, uint8_t* bytes);

}  // namespace veskaro::tables
