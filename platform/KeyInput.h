// Key input as the paste sends it: events put into the system's input stream, a key-down
// posted to one window, and whether a key is down now. Key codes are the platform's
// virtual-key numbers (KeyCodes.h). The Win32 implementation is the product's
// (platform/win32); the simulated desktop (platform/sim) keeps an input log in tests.
//
// Threads: any; an implementation keeps no state between calls that a caller can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/DesktopWindows.h"

namespace veskaro::platform {

// One system keyboard event: a virtual key down or up, scan code 0, no extra data.
struct KeyEvent {
    uint8_t virtualKey = 0;
    bool down = false;
};

class KeyInput {
public:
    virtual ~KeyInput() = default;

    // Puts the events into the system's input stream as one batch, as SendInput does;
    // the number it inserted, fewer than given when the system refused the rest (another
    // program's input was in the way, or a higher-integrity window is in front).
    virtual size_t injectKeys(std::span<const KeyEvent> events) = 0;
    // Posts a key-down message, and nothing else, to a window.
    virtual void postKeyDown(WindowHandle window, uint32_t virtualKey) = 0;
    // Whether the key is down on the keyboard now, whichever window has the focus.
    virtual bool keyHeld(uint8_t virtualKey) = 0;
};

// The platform's own (Windows builds).
KeyInput& systemKeyInput();

}  // namespace veskaro::platform
