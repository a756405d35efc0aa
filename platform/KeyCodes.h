// The platform's virtual-key numbers, the one table of them: the handlers' keystrokes
// (ui/Keystroke.h) and the keys the paste injects (KeyInput.h) both use these, and the
// Win32 back end passes them through. A letter or digit is its upper-case ASCII code.
#pragma once

#include <cstdint>

namespace veskaro::platform::keys {

inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kEnter = 0x0D;
inline constexpr uint8_t kShift = 0x10;
inline constexpr uint8_t kControl = 0x11;
inline constexpr uint8_t kAlt = 0x12;
inline constexpr uint8_t kEscape = 0x1B;
inline constexpr uint8_t kSpace = 0x20;
inline constexpr uint8_t kUp = 0x26;
inline constexpr uint8_t kDown = 0x28;
inline constexpr uint8_t kDelete = 0x2E;
inline constexpr uint8_t kLeftWin = 0x5B;
inline constexpr uint8_t kRightWin = 0x5C;
inline constexpr uint8_t kF1 = 0x70;  // F1 to F24 follow one another
inline constexpr uint8_t kF24 = 0x87;

}  // namespace veskaro::platform::keys
