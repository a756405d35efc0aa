#include "ui/win32/Win32WindowClosing.h"

#include "ui/win32/Win32Font.h"
#include "ui/win32/Win32Menu.h"

namespace veskaro::ui::win32 {

void WindowClosing::close(WindowState& window) {
    if (window.closing || window.guardingClose) return;
    HWND hwnd = window.hwnd;
    // The guard may show a question, whose loop delivers further Esc keys and close
    // requests: they are ignored until it has answered.
    window.guardingClose = true;
    const bool mayClose = bindings_.mayClose(window);
    WindowState* guarded = windows_.findByHwnd(hwnd);
    if (guarded == nullptr) return;
    guarded->guardingClose = false;
    if (!mayClose || guarded->closing) return;
    guarded->closing = true;
    bindings_.raise(*guarded, "", Event::WillBeDestroyed);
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
