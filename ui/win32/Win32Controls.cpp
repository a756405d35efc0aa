#include "ui/win32/Win32Controls.h"

#include "ui/win32/Win32Font.h"

namespace veskaro::ui::win32 {

HWND createControl(const ChildPlace& place, ControlState& control) {
    if (control.form.kind != ControlKind::RichEditBox) {
        // The rich edit takes its face and size from its default character format.
        FontHandle font = makeFont(control.form.font);
        control.font = font.font;
        control.ownsFont = font.owned;
    }
    HWND hwnd = nullptr;
    switch (control.form.kind) {
        case ControlKind::Label:
            hwnd = createLabel(place, control);
            break;
        case ControlKind::Button:
            hwnd = createButton(place, control);
            break;
        case ControlKind::EditBox:
            hwnd = createEdit(place, control);
            break;
        case ControlKind::RichEditBox:
            hwnd = createRichEdit(place, control);
            break;
        case ControlKind::ComboBox:
            hwnd = createCombo(place, control);
            break;
        case ControlKind::ListControl:
            hwnd = createListControl(place, control);
            break;
        case ControlKind::Timer:
            return nullptr;
    }
    return hwnd;
}

std::wstring windowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// While drawing is off the control does not repaint, so it is invalidated as a whole
// once drawing is back on.
void holdDrawing(HWND hwnd, bool hold) {
    SendMessageW(hwnd, WM_SETREDRAW, hold ? FALSE : TRUE, 0);
    if (!hold) InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace veskaro::ui::win32
