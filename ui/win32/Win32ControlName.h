// Marks a control window with its name as the `VeskaroName` window property (a global
// atom), so that tools in another process can find controls by name.
#pragma once

#include "platform/win32/Win32Api.h"

#include <string_view>

namespace veskaro::ui::win32 {

// Adds the property with a new atom.
bool attachName(HWND hwnd, std::string_view nameCp936);
// Removes the property and its atom; the top-level window does it for itself and its
// controls when it is destroyed. (A subclass on each control would cost a property
// lookup on every message.)
void detachName(HWND hwnd);

}  // namespace veskaro::ui::win32
