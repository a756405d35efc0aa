// Counting CP936 characters in the headless back end's boxes, as the platform counts them.
#pragma once

#include <cstddef>
#include <string_view>

namespace veskaro::ui {

// Characters, as the platform counts them: a CP936 double-byte character is one.
inline size_t characterCount(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) {
        auto b = static_cast<unsigned char>(text[i]);
        i += (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    return n;
}

// The longest prefix of text with at most n characters.
inline std::string_view firstCharacters(std::string_view text, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < n; ++count) {
        auto b = static_cast<unsigned char>(text[i]);
        i += (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    return text.substr(0, i);
}

}  // namespace veskaro::ui
