// The end of a top-level window: closing it with its WillBeDestroyed event, and letting
// go of what its model held once the window is gone. UI thread only.
#pragma once

#include "ui/win32/Win32EventBindings.h"
#include "ui/win32/Win32Model.h"
#include "ui/win32/Win32WindowRegistry.h"

namespace veskaro::ui::win32 {

class WindowClosing {
public:
    WindowClosing(WindowRegistry& windows, const EventBindings& bindings)
        : windows_(windows), bindings_(bindings) {}
    WindowClosing(const WindowClosing&) = delete;
    WindowClosing& operator=(const WindowClosing&) = delete;

    // Asks the window's close guard; when it lets the window go, raises WillBeDestroyed,
    // then destroys the window.
    void close(WindowState& window);
    // Its window is gone: frees its timers, fonts and menus and drops its model; the last
    // loaded window to go ends the loop.
    void release(WindowState& window);

private:
    WindowRegistry& windows_;
    const EventBindings& bindings_;
};

}  // namespace veskaro::ui::win32
