// Esc and Enter, taken from the message loop before any control sees them: no control of
// the layer claims Esc, and Enter inserts a line break only in a multi-line box.
#pragma once

#include "ui/win32/Win32WindowClosing.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class KeyFilter {
public:
    KeyFilter(const WindowRegistry& windows, WindowClosing& closing)
        : windows_(windows), closing_(closing) {}
    KeyFilter(const KeyFilter&) = delete;
    KeyFilter& operator=(const KeyFilter&) = delete;

    // True when the message was a key the layer took for itself: Esc closes the window.
    bool take(const MSG& msg);

private:
    const WindowRegistry& windows_;
    WindowClosing& closing_;
};

}  // namespace veskaro::ui::win32
