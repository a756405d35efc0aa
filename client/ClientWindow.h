// The chat client's main window: found by its class and caption (ClientLayout.h), and
// brought forward for a paste or when the operator hands the front back to it. The one
// place that knows how the client's window is looked up and made the foreground window.
//
// Threads: UI thread.
#pragma once

#include "platform/DesktopWindows.h"

namespace veskaro::client {

class ClientWindow {
public:
    explicit ClientWindow(platform::DesktopWindows& windows) : windows_(windows) {}

    // The first top-level window, shown or hidden, with the client's class and caption;
    // 0 when there is none.
    platform::WindowHandle find();
    // Asks for window to become the foreground window, then asks again with this thread's
    // input attached to the foreground one's (DesktopWindows::forceForegroundWindow) when
    // the system refused. True when it is the foreground window then.
    bool bringForward(platform::WindowHandle window);

    // The process that owns the window; 0 when the handle names no window.
    platform::ProcessId process(platform::WindowHandle window) {
        return windows_.windowProcess(window);
    }

private:
    platform::DesktopWindows& windows_;
};

}  // namespace veskaro::client
