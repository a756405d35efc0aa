// Keeps the main window against the right edge of the client window, with its top and
// height, and stretches the reply list and the line below it to the new height. Works
// only when the client window's rectangle changed since the last docking.
//
// Threads: UI thread only, inside the tracker's tick.
#pragma once

#include "platform/Desktop.h"
#include "ui/WindowLayer.h"

namespace veskaro::client {

class DockController {
public:
    DockController(ui::WindowLayer& layer, platform::Desktop& desktop)
        : layer_(layer), desktop_(desktop) {}

    // The window's rectangle; all zeros for no window (or one that is gone).
    platform::WindowRect queryWindowRect(platform::WindowHandle window);
    // Moves and sizes the main window and its list beside rect; keeps rect.
    void dock(const platform::WindowRect& rect);
    // Docks when rect differs from the last rectangle docked to.
    void follow(const platform::WindowRect& rect);

    const platform::WindowRect& lastClientRect() const { return lastClientRect_; }

private:
    ui::WindowLayer& layer_;
    platform::Desktop& desktop_;
    platform::WindowRect lastClientRect_;  // all zeros at start
};

}  // namespace veskaro::client
