/*
 * Converts single field values between FieldValue and the little-endian bytes a record stores. A
 * caller tests a value with fitsField first, since encodeField checks nothing itself and picks its
 * conversion from the field's kind alone. Fixed-size kinds go through encodeField and decodeField;
 * Bytes and Memo contents live in a chain, so those two functions leave them out and decodeChain
 * builds their values. Nothing here keeps state or touches a file.
 */
#include "tables/ValueCodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace veskaro::tables {

namespace {

// Days counted from 1899-12-30, the fraction being the time of day. Applied on reading only:
// encodeField stores a date as given.
constexpr double kEarliestDate = -657434;  // 0100-01-01
constexpr double kLatestDate = 2958465;    // 9999-12-31

template <typename T>
T load(const uint8_t* bytes) {
    // Copied rather than read through a cast pointer, because a field may start at an address not
    // aligned for T. The caller guarantees sizeof(T) readable bytes.
    T v;
    std::memcpy(&v, bytes, sizeof v);  // the format and every target are little-endian
    return v;
}

template <typename T>
void store(uint8_t* bytes, T v) {
    std::memcpy(bytes, &v, sizeof v);
}

// Truncation toward zero; a value no 64-bit integer holds gives the integer
// indefinite, as the processor's conversion does.
int64_t truncateToInt64(double d) {
    // The bounds differ because -2^63 is itself a valid int64_t while 2^63 is not. Casting a
    // double outside them would be undefined behaviour.
    if (std::isnan(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(d);
}

float toFloat(double d) {
    // Casting a finite double beyond float's range is undefined, so 1e39 becomes infinity here;
    // NaN and the infinities pass through the cast.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
}

bool isFloating(ValueKind k) { return k == ValueKind::Float || k == ValueKind::Double; }

void encodeNumber(FieldKind kind, const FieldValue& value, uint8_t* bytes) {
    const bool floating = isFloating(value.kind());
    if (kind == FieldKind::Float || kind == FieldKind::Double) {
        double d = floating ? value.asReal() : static_cast<double>(value.asInt());
        if (kind == FieldKind::Float) {
            // An integer goes straight to float, since passing through d would round it twice.
            store(bytes, floating ? toFloat(d) : static_cast<float>(value.asInt()));
        } else {
            store(bytes, d);
        }
        return;
    }
    // Integer fields keep the low bytes of the 64-bit integer; narrower integer values
    // were widened with their sign when they were made (a byte without it).
    const int64_t i = floating ? truncateToInt64(value.asReal()) : value.asInt();
    // Unsigned, so narrowing simply drops high bytes: 300 in a Byte field stores 44, and -1.9
    // truncates to -1 and stores 255. The integer indefinite has zero low bytes, so NaN stores 0
    // in an Int field.
    const auto u = static_cast<uint64_t>(i);
    switch (kind) {
        case FieldKind::Byte:
            store(bytes, static_cast<uint8_t>(u));
            break;
        case FieldKind::Short:
            store(bytes, static_cast<uint16_t>(u));
            break;
        case FieldKind::Int:
            store(bytes, static_cast<uint32_t>(u));
            break;
        default:
            store(bytes, u);
            break;
    }
}

}  // namespace

// Any numeric value fits any numeric field, even where encoding will lose range or precision.
bool fitsField(const FieldValue& value, const Field& field) {
    ValueKind wanted = valueKindOf(field.kind);
    return value.kind() == wanted || (value.isNumeric() && isNumeric(field.kind));
}

FieldValue decodeField(const Field& field, const uint8_t* bytes) {
    switch (field.kind) {
        case FieldKind::Byte:
            return FieldValue::byte(bytes[0]);
        case FieldKind::Short:
            return FieldValue::shortInt(load<int16_t>(bytes));
        case FieldKind::Int:
            return FieldValue::integer(load<int32_t>(bytes));
        case FieldKind::Long:
            return FieldValue::longInt(load<int64_t>(bytes));
        case FieldKind::Float:
            return FieldValue::single(load<float>(bytes));
        case FieldKind::Double:
            return FieldValue::real(load<double>(bytes));
        case FieldKind::Bool:
            return FieldValue::boolean(bytes[0] != 0);
        case FieldKind::DateTime: {
            double d = load<double>(bytes);
            if (d < kEarliestDate) d = kEarliestDate;
            // Also drops the time on the last day: 2958465.75 reads as 2958465.
            if (d > kLatestDate) d = kLatestDate;
            return FieldValue::dateTime(d);
        }
        case FieldKind::FuncPtr:
            return FieldValue::funcPtr(load<uint32_t>(bytes));
        case FieldKind::Text: {
            // Text that fills the field has no NUL, so the search stops at the width and the whole
            // field is the value.
            const void* nul = std::memchr(bytes, 0, size_t(field.width));
            size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - bytes) : size_t(field.width);
            return FieldValue::text(std::string(reinterpret_cast<const char*>(bytes), n));
        }
        case FieldKind::Bytes:
        case FieldKind::Memo:
            break;
    }
    return FieldValue::emptyOf(valueKindOf(field.kind));
}

FieldValue decodeChain(const Field& field, std::string chain) {
    if (field.kind == FieldKind::Bytes) return FieldValue::bytes(std::move(chain));
    return FieldValue::text(std::move(chain));  // cut at its first NUL
}

void encodeField(const Field& field, const FieldValue& value, uint8_t* bytes) {
    if (isNumeric(field.kind)) {
        encodeNumber(field.kind, value, bytes);
        return;
    }
    switch (field.kind) {
        case FieldKind::Bool:
            bytes[0] = value.asBool() ? 1 : 0;
            break;
        case FieldKind::DateTime:
            store(bytes, value.asReal());
            break;
        case FieldKind::FuncPtr:
            store(bytes, static_cast<uint32_t>(value.asInt()));
            break;
        case FieldKind::Text: {
            const std::string& text = value.asBytes();
            // With width 4, "abcdef" stores "abcd" without a NUL, "abc" fills the field with its
            // NUL, and "a" writes two bytes and leaves the other two as they were, which
            // decodeField ignores.
            size_t n = std::min(text.size() + 1, size_t(field.width));
            std::memcpy(bytes, text.c_str(), n);
            break;
        }
        // Bytes and Memo fields leave the record's bytes untouched; the caller stores what names
        // the chain.
        default:
            break;
    }
}

}  // namespace veskaro::tables
