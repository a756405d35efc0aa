// Keeps the main window against the right edge of the client window, with its top and
// height, and stretches the reply list and the line below it to the new height. Where
// the work area of the client's monitor leaves less room to the client's right than the
// main window's width (a maximised client, one pushed to the screen's right edge), the
// main window stands against the inside of that edge instead, over the client, so that
// it never stands off the screen. Works only when the client window's rectangle changed
// since the last docking; only then is the work area asked for (under Wine the query
// costs more than the tick's read of the client), so a work area that changes under a
// client standing still is taken up at the client's next move or resize.
//
// Standing over the client, the main window would be covered each time the operator
// clicks into the client. So while it stands there and the client is the foreground
// window, each follow raises it above the client without activating it; another
// program in front covers both. No owner or parent across the two processes: that would
// tie their input queues, and a hung client would freeze Veskaro.
//
// Threads: UI thread only, inside the tracker's tick.
#pragma once

#include <optional>

#include "platform/DesktopWindows.h"
#include "ui/WindowLayer.h"

namespace veskaro::client {

class DockController {
public:
    DockController(ui::WindowLayer& layer, platform::DesktopWindows& desktop)
        : layer_(layer), desktop_(desktop) {}

    // The window's rectangle; all zeros for no window (or one that is gone).
    platform::WindowRect queryWindowRect(platform::WindowHandle window);
    // Moves and sizes the main window and its list beside rect, or inside its right edge
    // when workArea leaves too little room; without a work area, always beside it.
    // Keeps rect.
    void dock(const platform::WindowRect& rect,
              const std::optional<platform::WindowRect>& workArea = std::nullopt);
    // Docks to the window, with its monitor's work area, when its rectangle differs from
    // the last one docked to.
    void follow(platform::WindowHandle window);

    const platform::WindowRect& lastClientRect() const { return lastClientRect_; }
    // Whether the last docking put the main window inside the client's right edge.
    bool standsOverClient() const { return overClient_; }

private:
    ui::WindowLayer& layer_;
    platform::DesktopWindows& desktop_;
    platform::WindowRect lastClientRect_;  // all zeros at start
    bool overClient_ = false;
};

}  // namespace veskaro::client
