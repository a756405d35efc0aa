// The keys of a paste: Ctrl+V into the system's input stream, Enter posted to the client's
// window, and whether the operator still holds a modifier that would change them.
//
// Threads: UI thread (the paste's steps).
#pragma once

#include <cstddef>

#include "platform/KeyInput.h"

namespace veskaro::replies {

class PasteKeys {
public:
    explicit PasteKeys(platform::KeyInput& keys) : keys_(keys) {}

    // Whether Ctrl, Alt, Shift or Win is down now: held under the paste's Ctrl+V it would
    // make Ctrl+Alt+V, and under its Enter a line break.
    bool modifierHeld();
    // Injects Ctrl+V; how many of its four key events the system inserted. Every key
    // whose down went in is let go again, so that no Ctrl stays down under the
    // operator's fingers.
    size_t pressCtrlV();
    static constexpr size_t kCtrlVEvents = 4;
    // Posts Enter's key-down to the window, and nothing else.
    void pressEnter(platform::WindowHandle window);

private:
    platform::KeyInput& keys_;
};

}  // namespace veskaro::replies
