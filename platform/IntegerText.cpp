// The portable reading of integer text, for builds without shlwapi. It follows what
// StrToIntExA does under Windows and Wine: the value is read as 64 bits and cut to 32,
// and a hexadecimal number ignores the sign in front of it.
#include "platform/IntegerText.h"

#include "platform/HexDigit.h"

namespace veskaro::platform {

std::optional<int32_t> parseIntegerText(std::string_view text) {
    size_t i = 0;
    auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ' || at(i) == '\t' || at(i) == '\n') ++i;
    bool negative = false;
    if (at(i) == '-') {
        negative = true;
        ++i;
    } else if (at(i) == '+') {
        ++i;
    }
    uint64_t value = 0;  // wraps as the platform's 64-bit accumulator does
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
        i += 2;
        if (hexDigitValue(at(i)) < 0) return std::nullopt;
        for (int d; (d = hexDigitValue(at(i))) >= 0; ++i)
            value = value * 16 + static_cast<uint64_t>(d);
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (at(i) < '0' || at(i) > '9') return std::nullopt;
    for (; at(i) >= '0' && at(i) <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(at(i) - '0');
    if (negative) value = 0 - value;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace veskaro::platform
