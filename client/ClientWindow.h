// The chat client's main window: found by its class and caption (ClientLayout.h), and
// brought forward for a paste or when the operator hands the front back to it. The one
// place that knows how the client's window is looked up and made the foreground window.
//
// Several clients may run at once (one per account). The one followed is the one the
// operator works in: the client window most recently in front. Veskaro's own activation
// changes nothing; a followed window that is gone or hidden hands over to another client
// window that is still shown. One ClientWindow serves the tracker, the paste and the
// search box, so that they all follow the same client.
//
// Threads: UI thread.
#pragma once

#include <vector>

#include "platform/DesktopWindows.h"

namespace veskaro::client {

class ClientWindow {
public:
    explicit ClientWindow(platform::DesktopWindows& windows) : windows_(windows) {}

    // The client window followed now, looked at afresh: the one in front when a client
    // window is, else the one followed before while it is still there and not hidden,
    // else the first shown one, else the first hidden one; 0 when there is none.
    platform::WindowHandle find();
    // The client windows found by the last find, in the system's order.
    const std::vector<platform::WindowHandle>& windows() const { return found_; }
    // The followed window's place among the client windows of the last find, counted
    // from the left of the screen (then from the top), from 1; 0 with none.
    int placeOfFollowed();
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
    platform::WindowHandle followed_ = 0;
    std::vector<platform::WindowHandle> found_;
};

}  // namespace veskaro::client
