// The scanning half of Cp936.h: it walks lead/trail pairs from the start, because a
// trail byte (0x40..0xFE) can look like '\\' or an ASCII letter on its own.
#include "platform/Cp936.h"

namespace veskaro::platform {

size_t lastSingleByte(std::string_view text, bool (*matches)(char)) {
    size_t found = std::string_view::npos;
    size_t i = 0;
    while (i < text.size()) {
        if (isCp936LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        // A lead byte cut off at the end stands alone; it is still a byte of its own.
        if (matches(text[i])) found = i;
        ++i;
    }
    return found;
}

namespace {

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        // Equal bytes so far mean both texts have a pair at the same place.
        if (isCp936LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            i += 2;
            continue;
        }
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
        ++i;
    }
    return true;
}

size_t cp936CharacterCount(std::string_view text) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        bool pair = isCp936LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += pair ? 2 : 1;
        ++count;
    }
    return count;
}

std::string_view cp936Prefix(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const bool pair =
            isCp936LeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
        const size_t next = end + (pair ? 2 : 1);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace veskaro::platform
