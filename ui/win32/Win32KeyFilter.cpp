#include "ui/win32/Win32KeyFilter.h"

#include "ui/win32/Win32Controls.h"

namespace veskaro::ui::win32 {

namespace {

uint8_t modifiersDown() {
    uint8_t held = 0;
    if (GetKeyState(VK_CONTROL) < 0) held |= kCtrl;
    if (GetKeyState(VK_MENU) < 0) held |= kAlt;
    if (GetKeyState(VK_SHIFT) < 0) held |= kShift;
    if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) held |= kWin;
    return held;
}

bool isModifierKey(WPARAM vk) {
    return vk == VK_CONTROL || vk == VK_MENU || vk == VK_SHIFT || vk == VK_LWIN || vk == VK_RWIN ||
           vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU || vk == VK_RMENU ||
           vk == VK_LSHIFT || vk == VK_RSHIFT;
}

// The control a key went to: the control itself or, for the combo box, its edit field.
ControlState* controlOf(const WindowState& window, HWND target) {
    for (HWND h = target; h != nullptr && h != window.hwnd; h = GetParent(h)) {
        if (ControlState* control = window.controlByHwnd(h)) return control;
    }
    return nullptr;
}

}  // namespace

// Alt with a key comes as a system key. Once a handler took one, the window never saw
// the key, so Alt's release would look to it like Alt pressed alone, which opens the
// window's menu: that release is taken too.
bool KeyFilter::take(const MSG& msg) {
    if ((msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) && msg.wParam == VK_MENU &&
        altReleaseTaken_) {
        altReleaseTaken_ = false;
        return true;
    }
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || isModifierKey(msg.wParam))
        return false;
    WindowState* window = windows_.findByHwnd(GetAncestor(msg.hwnd, GA_ROOT));
    if (window == nullptr) return false;
    ControlState* control = controlOf(*window, msg.hwnd);
    const Keystroke key{static_cast<uint16_t>(msg.wParam), modifiersDown()};
    if (bindings_.offerKey(*window, control ? control->form.name : std::string(), key)) {
        if (msg.message == WM_SYSKEYDOWN) altReleaseTaken_ = true;
        return true;
    }
    // Shift+F10 is a rich edit box's right click, as the context-menu key is
    // (WindowProcedure); past here Wine's default procedure would also open the window's
    // menu on F10's release.
    if (key == Keystroke{VK_F10, kShift} && control != nullptr &&
        control->form.kind == ControlKind::RichEditBox) {
        bindings_.raise(*window, control->form.name, Event::RightClick);
        return true;
    }
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN) ||
        key.modifiers != 0) {
        return false;
    }
    // The handler may have let the window go.
    window = windows_.findByHwnd(GetAncestor(msg.hwnd, GA_ROOT));
    if (window == nullptr) return true;
    if (msg.wParam == VK_ESCAPE) {
        closing_.close(*window);
        return true;
    }
    control = controlOf(*window, msg.hwnd);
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
