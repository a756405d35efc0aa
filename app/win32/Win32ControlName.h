// Marks a control window with its name as the `VeskaroName` window property (a global
// atom), so that tools in another process can find controls by name.
#pragma once

#include <string_view>

#include "platform/win32/Win32Api.h"

namespace veskaro::app::win32 {

// Adds the property; it and its atom go when the window is destroyed.
bool attachName(HWND hwnd, std::string_view nameCp936);

}  // namespace veskaro::app::win32
