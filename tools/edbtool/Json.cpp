#include "tools/edbtool/Json.h"

#include <charconv>
#include <cmath>

namespace veskaro::edbtool {

namespace {

template <typename T>
std::string shortestNumber(T value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string jsonString(std::string_view utf8) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kDigits[(c >> 4) & 0x0F];
                    out += kDigits[c & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string jsonDouble(double value) { return shortestNumber(value); }

std::string jsonFloat(float value) { return shortestNumber(value); }

}  // namespace veskaro::edbtool
