// Keys taken from the message loop before any control sees them: first the handlers
// bound to keys (EventBindings::offerKey), then Shift+F10 in a rich edit box (its right
// click), Esc and Enter: no control of the layer claims Esc, and Enter inserts a line
// break only in a multi-line box.
#pragma once

#include "ui/win32/Win32EventBindings.h"
#include "ui/win32/Win32WindowClosing.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class KeyFilter {
public:
    KeyFilter(const WindowRegistry& windows, const EventBindings& bindings, WindowClosing& closing)
        : windows_(windows), bindings_(bindings), closing_(closing) {}
    KeyFilter(const KeyFilter&) = delete;
    KeyFilter& operator=(const KeyFilter&) = delete;

    // True when the message was a key a handler or the layer took: Esc closes the window.
    bool take(const MSG& msg);

private:
    const WindowRegistry& windows_;
    const EventBindings& bindings_;
    WindowClosing& closing_;
    bool altReleaseTaken_ = false;
};

}  // namespace veskaro::ui::win32
