#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

ControlState* WindowState::controlByHwnd(HWND h) const {
    for (auto& control : controls) {
        if (control->hwnd != nullptr && control->hwnd == h) return control.get();
    }
    return nullptr;
}

ControlState* WindowState::controlByName(const std::string& n) const {
    for (auto& control : controls) {
        if (control->form.name == n) return control.get();
    }
    return nullptr;
}

}  // namespace veskaro::ui::win32
