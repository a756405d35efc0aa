// A value read from or written to a field: its kind and its payload. Integers of every
// width are held as int64_t, float and double as double (a float payload is exactly a
// float), text and byte sequences as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tables/FieldKind.h"

namespace veskaro::tables {

class FieldValue {
public:
    FieldValue() = default;  // kind None

    static FieldValue byte(uint8_t v) { return FieldValue(ValueKind::UInt8, v); }
    static FieldValue shortInt(int16_t v) { return FieldValue(ValueKind::Int16, v); }
    static FieldValue integer(int32_t v) { return FieldValue(ValueKind::Int32, v); }
    static FieldValue longInt(int64_t v) { return FieldValue(ValueKind::Int64, v); }
    static FieldValue single(float v) { return FieldValue(ValueKind::Float, 0, v); }
    static FieldValue real(double v) { return FieldValue(ValueKind::Double, 0, v); }
    static FieldValue boolean(bool v) { return FieldValue(ValueKind::Boolean, v ? 1 : 0); }
    static FieldValue dateTime(double days) { return FieldValue(ValueKind::DateTime, 0, days); }
    static FieldValue funcPtr(uint32_t v) { return FieldValue(ValueKind::FuncPtr, v); }
    static FieldValue text(std::string cp936);  // cut at its first NUL
    static FieldValue bytes(std::string raw);
    // The empty value of a value kind: zero, false, empty text or empty bytes.
    static FieldValue emptyOf(ValueKind kind);

    ValueKind kind() const { return kind_; }
    bool isNumeric() const { return veskaro::tables::isNumeric(kind_); }
    bool isText() const { return kind_ == ValueKind::Text; }

    // Integer payload of the integer kinds, boolean and function pointer.
    int64_t asInt() const { return int_; }
    // Floating payload of float, double and date-time.
    double asReal() const { return real_; }
    // Any numeric kind as a double.
    double asNumber() const;
    bool asBool() const { return int_ != 0; }
    // Text or byte payload.
    const std::string& asBytes() const { return bytes_; }
    // The payload taken out of a value that is done with: a reader of many records keeps
    // their texts without a copy of each.
    std::string takeBytes() && { return std::move(bytes_); }

    friend bool operator==(const FieldValue&, const FieldValue&) = default;

private:
    FieldValue(ValueKind k, int64_t i, double r = 0) : kind_(k), int_(i), real_(r) {}

    ValueKind kind_ = ValueKind::None;
    int64_t int_ = 0;
    double real_ = 0;
    std::string bytes_;
};

// A write argument: a value, or omitted (which is not the same as an empty value).
using FieldArg = std::optional<FieldValue>;
using FieldArgs = std::vector<FieldArg>;

}  // namespace veskaro::tables
