/*
 * Turns command-line text into field values and compares stored values with wanted ones. The
 * field's kind chooses the parser, and text that doesn't fit yields nullopt, leaving the message
 * to the caller. Numbers keep their written form, whole or real, whatever the width of the field,
 * so sameValue has to compare across number kinds.
 */
#include "tools/edbtool/ValueParse.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Cp936.h"
#include "tools/edbtool/Hex.h"

namespace veskaro::edbtool {

using tables::FieldKind;
using tables::FieldValue;
using tables::ValueKind;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Empty text is refused, which also rejects an exponent without digits such as "1e" or "1e+".
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// The integral flag tells which member holds the result; the other stays 0.
struct Number {
    bool integral = false;
    int64_t integer = 0;
    double real = 0;
};

// Plain decimal only: [+-]digits[.digits][e[+-]digits]. from_chars alone would also let
// "inf", "nan" and hexadecimal through.
std::optional<Number> parseNumber(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    size_t i = 0;
    // Counts the digits on both sides of the point together, so ".5" and "5." pass while "."
    // fails.
    size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
    bool integral = true;
    if (i < text.size() && text[i] == '.') {
        integral = false;
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // An exponent makes the number real even when its value is whole: "1e3" gives the real
        // 1000.
        integral = false;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!allDigits(text.substr(i))) return std::nullopt;
        i = text.size();
    }
    if (i != text.size()) return std::nullopt;

    // The minus goes back on before the conversion. The lowest 64-bit value, -9223372036854775808,
    // would not fit if its digits were converted first and negated afterwards.
    std::string signedText = negative ? "-" : "";
    signedText += text;
    const char* first = signedText.data();
    const char* last = first + signedText.size();
    Number number;
    number.integral = integral;
    if (integral) {
        auto [end, ec] = std::from_chars(first, last, number.integer);
        if (ec != std::errc() || end != last) return std::nullopt;  // beyond 64 bits
        return number;
    }
    auto [end, ec] = std::from_chars(first, last, number.real);
    // A real out of range, such as "1e999", is refused and not turned into infinity.
    if (ec != std::errc() || end != last || !std::isfinite(number.real)) return std::nullopt;
    return number;
}

std::optional<bool> parseBool(std::string_view text) {
    if (platform::equalsIgnoringCase(text, "true") || text == "1") return true;
    if (platform::equalsIgnoringCase(text, "false") || text == "0") return false;
    return std::nullopt;
}

// Takes no sign. 4294967295 is the largest value accepted; 4294967296 fails in from_chars.
std::optional<uint32_t> parseUnsigned32(std::string_view text) {
    if (!allDigits(text)) return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isIntegerKind(ValueKind kind) {
    return kind == ValueKind::UInt8 || kind == ValueKind::Int16 || kind == ValueKind::Int32 ||
           kind == ValueKind::Int64;
}

}  // namespace

// Does not check a number against the range of its kind: "300" for a Byte field comes back as the
// integer 300.
std::optional<FieldValue> parseFieldValue(FieldKind kind, std::string_view utf8) {
    switch (kind) {
        case FieldKind::Byte:
        case FieldKind::Short:
        case FieldKind::Int:
        case FieldKind::Long:
        case FieldKind::Float:
        case FieldKind::Double: {
            auto number = parseNumber(utf8);
            if (!number) return std::nullopt;
            return number->integral ? FieldValue::longInt(number->integer)
                                    : FieldValue::real(number->real);
        }
        case FieldKind::DateTime: {
            auto number = parseNumber(utf8);
            if (!number) return std::nullopt;
            // A date-time is held as a double, so a whole number is converted to one.
            return FieldValue::dateTime(number->integral ? static_cast<double>(number->integer)
                                                         : number->real);
        }
        case FieldKind::Bool: {
            auto flag = parseBool(utf8);
            if (!flag) return std::nullopt;
            return FieldValue::boolean(*flag);
        }
        case FieldKind::FuncPtr: {
            auto value = parseUnsigned32(utf8);
            if (!value) return std::nullopt;
            return FieldValue::funcPtr(*value);
        }
        case FieldKind::Text:
        case FieldKind::Memo: {
            auto cp936 = platform::cp936FromUtf8(utf8);
            if (!cp936) return std::nullopt;
            return FieldValue::text(std::move(*cp936));
        }
        case FieldKind::Bytes: {
            auto bytes = bytesFromHex(utf8);
            if (!bytes) return std::nullopt;
            return FieldValue::bytes(std::move(*bytes));
        }
    }
    // Reached only by a kind that no case above names.
    return std::nullopt;
}

// Accepts 0 to 2147483647; "-1" and "+1" already fail the digit check.
std::optional<int32_t> parseIndex(std::string_view text) {
    if (!allDigits(text)) return std::nullopt;
    int32_t index = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return index;
}

// The stored value's kind picks the rule. Text, bytes, booleans and function pointers match only
// their own kind, while numbers and date-times go on to the comparison below.
bool sameValue(const FieldValue& stored, const FieldValue& wanted) {
    switch (stored.kind()) {
        case ValueKind::Text:
        case ValueKind::Bytes:
            return wanted.kind() == stored.kind() && stored.asBytes() == wanted.asBytes();
        case ValueKind::Boolean:
            return wanted.kind() == ValueKind::Boolean && stored.asBool() == wanted.asBool();
        case ValueKind::FuncPtr:
            return wanted.kind() == ValueKind::FuncPtr && stored.asInt() == wanted.asInt();
        case ValueKind::None:
            // A stored value without a kind equals nothing, not even another such value.
            return false;
        default:
            break;
    }
    // The stored value is a number or a date-time from here on, so the wanted one must be too.
    if (!wanted.isNumeric() && wanted.kind() != ValueKind::DateTime) return false;
    // Integers compare exactly, beyond the 53 bits a double holds.
    if (isIntegerKind(stored.kind()) && isIntegerKind(wanted.kind())) {
        // Taken as doubles, 9007199254740993 and 9007199254740992 would count as equal.
        return stored.asInt() == wanted.asInt();
    }
    // Lets different forms meet: a wanted "5", parsed as an integer, matches a stored double of
    // 5.0.
    return stored.asNumber() == wanted.asNumber();
}

}  // namespace veskaro::edbtool
