#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

// A plain push button: no button of either window is a default button.
HWND createButton(const ChildPlace& place, ControlState& control) {
    std::wstring text = wideFromCp936(control.form.text);
    HWND hwnd =
        CreateWindowExW(0, L"BUTTON", text.c_str(),
                        place.baseStyle | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER,
                        place.left, place.top, place.width, place.height, place.parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (hwnd != nullptr)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    return hwnd;
}

}  // namespace veskaro::ui::win32
