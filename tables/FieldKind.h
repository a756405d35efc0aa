// Field kinds of the table format, their stored widths and the kinds of value they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veskaro::tables {

// The kind code stored in a field descriptor.
enum class FieldKind : int32_t {
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    Bool = 7,
    DateTime = 8,
    FuncPtr = 9,
    Text = 10,
    Bytes = 11,
    Memo = 12,
};

// What a read gives and a write takes. None answers a read that has no field to go by.
enum class ValueKind {
    None,
    UInt8,
    Int16,
    Int32,
    Int64,
    Float,
    Double,
    Boolean,
    DateTime,
    FuncPtr,
    Text,
    Bytes,
};

constexpr bool isKindCode(int32_t code) { return code >= 1 && code <= 12; }
constexpr bool isNumeric(FieldKind k) { return k >= FieldKind::Byte && k <= FieldKind::Double; }
constexpr bool isNumeric(ValueKind k) { return k >= ValueKind::UInt8 && k <= ValueKind::Double; }
// Memo and byte-array fields keep their value in a memo chain.
constexpr bool usesMemo(FieldKind k) { return k == FieldKind::Bytes || k == FieldKind::Memo; }

// Bytes the field takes in a record; a text field takes its declared width.
int32_t storedWidth(FieldKind kind, int32_t declaredWidth);
ValueKind valueKindOf(FieldKind kind);

// The words the table tool uses: byte, short, int, long, float, double, bool, datetime,
// funcptr, text, bytes, memo.
std::string_view kindWord(FieldKind kind);
std::optional<FieldKind> kindFromWord(std::string_view word);

}  // namespace veskaro::tables
