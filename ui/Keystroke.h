// A key as the operator presses it, with the modifiers held, as handlers see it. Key
// codes are the platform's virtual-key numbers (platform/KeyCodes.h), so that the Win32
// back end passes them through.
#pragma once

#include <cstdint>

#include "platform/KeyCodes.h"

namespace veskaro::ui {

enum Modifier : uint8_t { kCtrl = 1, kAlt = 2, kShift = 4, kWin = 8 };

struct Keystroke {
    uint16_t key = 0;
    uint8_t modifiers = 0;  // Modifier bits
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

namespace keys = platform::keys;

}  // namespace veskaro::ui
