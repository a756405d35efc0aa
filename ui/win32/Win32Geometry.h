// Left, top, width and height: a top-level window's outer rectangle on the screen, a
// control's outer rectangle in its parent's client area.
#pragma once

#include "platform/win32/Win32Api.h"

#include <cstdint>

#include "ui/WindowLayer.h"

namespace veskaro::ui::win32 {

int32_t readGeometry(HWND hwnd, Property property);
// The value is already limited; the other three stay as they are.
void writeGeometry(HWND hwnd, Property property, int32_t value);

}  // namespace veskaro::ui::win32
