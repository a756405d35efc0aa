#include "ui/KeystrokeText.h"

#include <vector>

namespace veskaro::ui {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<uint8_t> modifierOf(std::string_view word) {
    if (sameWord(word, "ctrl") || sameWord(word, "control")) return kCtrl;
    if (sameWord(word, "alt")) return kAlt;
    if (sameWord(word, "shift")) return kShift;
    if (sameWord(word, "win")) return kWin;
    return std::nullopt;
}

std::optional<uint16_t> keyOf(std::string_view word) {
    if (word.size() == 1) {
        const char c = lower(word[0]);
        if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 'A');
        if (c >= '0' && c <= '9') return static_cast<uint16_t>(c);
        return std::nullopt;
    }
    if (sameWord(word, "space")) return keys::kSpace;
    // An empty word ("Ctrl+") has no first letter to look at.
    if (word.size() >= 2 && word.size() <= 3 && lower(word[0]) == 'f') {
        int n = 0;
        for (char c : word.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (word[1] != '0' && n >= 1 && n <= keys::kF24 - keys::kF1 + 1)
            return static_cast<uint16_t>(keys::kF1 + n - 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Keystroke> parseKeystroke(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t plus = text.find('+', from);
        parts.push_back(trimmed(text.substr(from, plus - from)));
        if (plus == std::string_view::npos) break;
        from = plus + 1;
    }
    Keystroke key;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<uint8_t> modifier = modifierOf(parts[i]);
        if (!modifier || (key.modifiers & *modifier) != 0) return std::nullopt;
        key.modifiers |= *modifier;
    }
    std::optional<uint16_t> code = keyOf(parts.back());
    if (!code || (key.modifiers & (kCtrl | kAlt | kWin)) == 0) return std::nullopt;
    key.key = *code;
    return key;
}

std::string keystrokeText(const Keystroke& key) {
    std::string text;
    if (key.modifiers & kCtrl) text += "Ctrl+";
    if (key.modifiers & kAlt) text += "Alt+";
    if (key.modifiers & kShift) text += "Shift+";
    if (key.modifiers & kWin) text += "Win+";
    if (key.key == keys::kSpace) return text + "Space";
    if (key.key >= keys::kF1 && key.key <= keys::kF24)
        return text + "F" + std::to_string(key.key - keys::kF1 + 1);
    return text + static_cast<char>(key.key);
}

}  // namespace veskaro::ui
