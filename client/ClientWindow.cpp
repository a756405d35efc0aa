#include "client/ClientWindow.h"

#include "client/ClientLayout.h"

namespace veskaro::client {

platform::WindowHandle ClientWindow::find() {
    return windows_.findTopWindow(layout::kWindowClass, layout::kWindowCaption);
}

bool ClientWindow::bringForward(platform::WindowHandle window) {
    if (windows_.foregroundWindow() == window) return true;
    windows_.setForegroundWindow(window);
    if (windows_.foregroundWindow() == window) return true;
    windows_.forceForegroundWindow(window);
    return windows_.foregroundWindow() == window;
}

}  // namespace veskaro::client
