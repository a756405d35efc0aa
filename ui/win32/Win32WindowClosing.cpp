#include "ui/win32/Win32WindowClosing.h"

#include "ui/win32/Win32Font.h"
#include "ui/win32/Win32Menu.h"

namespace veskaro::ui::win32 {

void WindowClosing::close(WindowState& window) {
    if (window.closing) return;
    window.closing = true;
    HWND hwnd = window.hwnd;
    bindings_.raise(window, "", Event::WillBeDestroyed);
    // The handler may have let the window go already.
    WindowState* still = windows_.findByHwnd(hwnd);
    if (still == nullptr) return;
    // Destroying sends focus losses and the like; the model's window is already gone.
    still->eventsOn = false;
    DestroyWindow(hwnd);
}

void WindowClosing::release(WindowState& window) {
    for (auto& control : window.controls) {
        if (control->timerId != 0) KillTimer(window.hwnd, control->timerId);
        releaseFont({control->font, control->ownsFont});
    }
    destroyMenus(window);
    bool endsLoop = window.loaded;
    windows_.remove(window.name, &window);
    if (endsLoop && !windows_.anyLoaded()) PostQuitMessage(0);
}

}  // namespace veskaro::ui::win32
