#include "ui/win32/Win32SystemKeys.h"

namespace veskaro::ui::win32 {

bool registerSystemKey(HWND window, int id, const Keystroke& key) {
    UINT modifiers = 0;
    if (key.modifiers & kCtrl) modifiers |= MOD_CONTROL;
    if (key.modifiers & kAlt) modifiers |= MOD_ALT;
    if (key.modifiers & kShift) modifiers |= MOD_SHIFT;
    if (key.modifiers & kWin) modifiers |= MOD_WIN;
    return RegisterHotKey(window, id, modifiers, key.key) != FALSE;
}

// The system lets the process that got the hot key take the front; where it would not,
// the input of the thread in front is shared for the one call, as a click would.
void bringWindowToFront(HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (SetForegroundWindow(window) && GetForegroundWindow() == window) return;
    HWND front = GetForegroundWindow();
    const DWORD theirs = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const DWORD mine = GetCurrentThreadId();
    if (theirs == 0 || theirs == mine) return;
    AttachThreadInput(mine, theirs, TRUE);
    SetForegroundWindow(window);
    AttachThreadInput(mine, theirs, FALSE);
}

}  // namespace veskaro::ui::win32
