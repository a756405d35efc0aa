// System-wide keys and the front: what the search box needs of the system beyond its
// own windows. UI thread.
#pragma once

#include "platform/win32/Win32Api.h"

#include "ui/Keystroke.h"

namespace veskaro::ui::win32 {

// RegisterHotKey for the window: WM_HOTKEY with id comes to it. False when the system
// refused it (another program holds the key).
bool registerSystemKey(HWND window, int id, const Keystroke& key);
// The window in front, restored when minimised.
void bringWindowToFront(HWND window);

}  // namespace veskaro::ui::win32
