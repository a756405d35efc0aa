#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

// The selection hides without the focus (no ES_NOHIDESEL); a multi-line box wraps at its
// width, so it has no horizontal scrolling.
HWND createEdit(const ChildPlace& place, ControlState& control) {
    DWORD style =
        place.baseStyle | WS_TABSTOP | ES_LEFT | (control.form.readOnly ? ES_READONLY : 0);
    if (control.form.multiLine) {
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    std::wstring text = wideFromCp936(control.form.text);
    HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(), style, place.left,
                                place.top, place.width, place.height, place.parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    // 0 lifts the edit control's own default limit.
    SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(control.form.maxChars), 0);
    if (!control.form.multiLine) setEditCue(hwnd, control, control.form.cueText);
    return hwnd;
}

// Shown also while the box has the focus: the box is called up with it, still empty.
void setEditCue(HWND edit, ControlState& control, const std::string& text) {
    control.cueText = text;
    std::wstring wide = wideFromCp936(text);
    SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void selectAllEditText(HWND edit) { SendMessageW(edit, EM_SETSEL, 0, -1); }

}  // namespace veskaro::ui::win32
