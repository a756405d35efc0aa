// The category box: a drop-down combo box with an edit field, entries in the order added.
#include <algorithm>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

HWND createCombo(const ChildPlace& place, ControlState& control) {
    // The window's height includes the drop-down list; the edit field's follows the font.
    int height = std::max(place.height, static_cast<int>(control.form.dropHeight));
    HWND hwnd =
        CreateWindowExW(0, L"COMBOBOX", L"",
                        place.baseStyle | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                        place.left, place.top, place.width, height, place.parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    SendMessageW(hwnd, CB_LIMITTEXT, 0, 0);
    for (const std::string& entry : control.form.entries) {
        std::wstring text = wideFromCp936(entry);
        SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (!control.form.text.empty()) {
        std::wstring text = wideFromCp936(control.form.text);
        SetWindowTextW(hwnd, text.c_str());
    }
    return hwnd;
}

bool comboIsDropped(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Resetting empties the edit field as well; the text is cleared here too in case a
// system leaves it.
void clearComboEntries(HWND combo) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (GetWindowTextLengthW(combo) > 0) SetWindowTextW(combo, L"");
}

// Unsorted, so the entry goes to the end.
void addComboEntry(HWND combo, const std::wstring& text) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace veskaro::ui::win32
