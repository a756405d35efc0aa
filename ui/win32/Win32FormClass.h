// The window class of a form's top-level window.
#pragma once

#include <string>

#include "ui/Form.h"

namespace veskaro::ui::win32 {

// One class per form, "Veskaro." and the form's name, so that tools tell the windows
// apart by class; registered on first use. Empty when it cannot be registered.
std::wstring registerFormClass(const WindowForm& form);

}  // namespace veskaro::ui::win32
