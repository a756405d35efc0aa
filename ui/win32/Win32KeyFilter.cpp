#include "ui/win32/Win32KeyFilter.h"

#include "ui/win32/Win32Controls.h"

namespace veskaro::ui::win32 {

namespace {

bool modifierDown() {
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

// The control a key went to: the control itself or, for the combo box, its edit field.
ControlState* controlOf(const WindowState& window, HWND target) {
    for (HWND h = target; h != nullptr && h != window.hwnd; h = GetParent(h)) {
        if (ControlState* control = window.controlByHwnd(h)) return control;
    }
    return nullptr;
}

}  // namespace

bool KeyFilter::take(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) {
        return false;
    }
    if (modifierDown()) return false;
    WindowState* window = windows_.findByHwnd(GetAncestor(msg.hwnd, GA_ROOT));
    if (window == nullptr) return false;
    if (msg.wParam == VK_ESCAPE) {
        closing_.close(*window);
        return true;
    }
    ControlState* control = controlOf(*window, msg.hwnd);
    if (control == nullptr) return true;
    switch (control->form.kind) {
        case ControlKind::EditBox:
        case ControlKind::RichEditBox:
            return !control->form.multiLine;
        case ControlKind::ComboBox:
            // An open drop-down list closes on Enter with the entry the user moved to.
            return !comboIsDropped(control->hwnd);
        default:
            // A button takes Enter as a click; nothing here starts an action on Enter.
            return true;
    }
}

}  // namespace veskaro::ui::win32
