#include "platform/PathText.h"

#include "platform/Cp936.h"

namespace veskaro::platform {

namespace {

constexpr unsigned kLeads = 0xFE - 0x81 + 1;  // 126
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendEscape(std::string& out, char32_t c) {
    const unsigned n = unsigned(c);
    out += char(0x81 + n / (10 * kLeads * 10));
    out += char('0' + n / (kLeads * 10) % 10);
    out += char(0x81 + n / 10 % kLeads);
    out += char('0' + n % 10);
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += char16_t(c);
        return;
    }
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
}

// CP936 bytes to UTF-16, refusing bytes that are not CP936 (they decode to U+FFFD,
// which CP936 has no code for).
bool appendCp936(std::u16string& out, std::string_view bytes) {
    if (bytes.empty()) return true;
    const std::u16string units = utf16FromCp936(bytes);
    if (units.find(u'\xFFFD') != std::u16string::npos) return false;
    out += units;
    return true;
}

}  // namespace

std::optional<std::string> pathTextFromUtf16(std::u16string_view path) {
    std::string out;
    out.reserve(path.size() * 2);
    for (size_t i = 0; i < path.size();) {
        const char16_t u = path[i];
        if (u < 0x80) {  // ASCII is itself in CP936
            out += char(u);
            ++i;
            continue;
        }
        const size_t units = isHigh(u) && i + 1 < path.size() && isLow(path[i + 1]) ? 2 : 1;
        if (units == 1 && (isHigh(u) || isLow(u))) return std::nullopt;
        const std::u16string_view one = path.substr(i, units);
        // Kept as CP936 only when it comes back as itself: no '?' and no best fit.
        const std::string bytes = cp936FromUtf16(one);
        if (units == 1 && utf16FromCp936(bytes) == one) {
            out += bytes;
        } else {
            appendEscape(out, units == 1 ? char32_t(u)
                                         : 0x10000 + ((char32_t(u) - 0xD800) << 10) +
                                               (char32_t(path[i + 1]) - 0xDC00));
        }
        i += units;
    }
    return out;
}

std::optional<std::u16string> utf16FromPathText(std::string_view text) {
    std::u16string out;
    size_t runStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (!isCp936LeadByte(b(0)) || i + 1 == text.size()) {
            ++i;
            continue;
        }
        if (!isDigit(b(1))) {
            i += 2;
            continue;
        }
        if (i + 3 >= text.size() || !isCp936LeadByte(b(2)) || !isDigit(b(3))) return std::nullopt;
        const char32_t c = char32_t((b(0) - 0x81) * (10 * kLeads * 10) +
                                    (b(1) - '0') * kLeads * 10 + (b(2) - 0x81) * 10 + (b(3) - '0'));
        if (c > kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        if (!appendCp936(out, text.substr(runStart, i - runStart))) return std::nullopt;
        appendUtf16(out, c);
        i += 4;
        runStart = i;
    }
    if (!appendCp936(out, text.substr(runStart))) return std::nullopt;
    return out;
}

}  // namespace veskaro::platform
