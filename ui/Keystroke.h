// A key as the operator presses it, with the modifiers held, as handlers see it. Key
// codes are the platform's virtual-key numbers, so that the Win32 back end passes them
// through: a letter or digit is its upper-case ASCII code, the others are named below.
#pragma once

#include <cstdint>

namespace veskaro::ui {

enum Modifier : uint8_t { kCtrl = 1, kAlt = 2, kShift = 4, kWin = 8 };

struct Keystroke {
    uint16_t key = 0;
    uint8_t modifiers = 0;  // Modifier bits
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

namespace keys {
inline constexpr uint16_t kEnter = 0x0D;
inline constexpr uint16_t kEscape = 0x1B;
inline constexpr uint16_t kSpace = 0x20;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kDown = 0x28;
inline constexpr uint16_t kF1 = 0x70;  // F1 to F24 follow one another
inline constexpr uint16_t kF24 = 0x87;
}  // namespace keys

}  // namespace veskaro::ui
