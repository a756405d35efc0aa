#include "platform/Utf8.h"

namespace veskaro::platform {

namespace {

// What a lead byte promises: the sequence's length (0 for a byte that leads none) and
// the range its second byte must fall in, which rules out overlong forms, surrogates
// and what lies above U+10FFFF. Later bytes are 0x80 to 0xBF.
struct Lead {
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
};

Lead leadOf(unsigned char lead) {
    if (lead < 0x80) return {1};
    if (lead >= 0xC2 && lead <= 0xDF) return {2};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {4};
    return {};
}

// Whether the bytes after a lead are what it promises, as far as they go.
bool followsLead(const Lead& lead, std::string_view after) {
    for (size_t k = 0; k < after.size(); ++k) {
        auto next = static_cast<unsigned char>(after[k]);
        if (k == 0 ? next < lead.low || next > lead.high : next < 0x80 || next > 0xBF) return false;
    }
    return true;
}

// The length of the well-formed character at the start of text, or 0.
size_t characterLength(std::string_view text) {
    Lead lead = leadOf(static_cast<unsigned char>(text[0]));
    if (lead.length == 0 || text.size() < lead.length) return 0;
    return followsLead(lead, text.substr(1, lead.length - 1)) ? lead.length : 0;
}

void appendUtf16(std::u16string& units, std::string_view character) {
    auto lead = static_cast<unsigned char>(character[0]);
    const size_t length = character.size();
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
    if (c >= 0x10000) {
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(c);
    }
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = characterLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string_view withoutUtf8Bom(std::string_view text) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    return text;
}

std::optional<std::u16string> utf16FromUtf8(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    return utf16FromUtf8Replacing(text);
}

std::u16string utf16FromUtf8Replacing(std::string_view text) {
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        size_t length = characterLength(text.substr(i));
        if (length == 0) {
            units += u'\uFFFD';
            ++i;
            continue;
        }
        appendUtf16(units, text.substr(i, length));
        i += length;
    }
    return units;
}

size_t unfinishedUtf8Tail(std::string_view text) {
    for (size_t k = 1; k <= 3 && k <= text.size(); ++k) {
        auto byte = static_cast<unsigned char>(text[text.size() - k]);
        if (byte >= 0x80 && byte <= 0xBF) continue;  // a trail byte: its lead is further back
        Lead lead = leadOf(byte);
        bool unfinished = lead.length > k && followsLead(lead, text.substr(text.size() - k + 1));
        return unfinished ? k : 0;
    }
    return 0;
}

std::optional<std::string> utf8FromUtf16(std::u16string_view units) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace veskaro::platform
