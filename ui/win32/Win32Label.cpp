// Labels are owner-drawn statics: the layer paints one line in the label's colour (the
// form's until TextColor is written), font and alignment on the 3-D face colour, while
// the window text stays the caption so that other processes and accessibility tools
// read it as a static's text. SS_NOTIFY makes a
// label take the clicks on it instead of passing them to a control it covers.
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

HWND createLabel(const ChildPlace& place, ControlState& control) {
    control.caption = control.form.text;
    control.textColor = control.form.textColor;
    std::wstring text = wideFromCp936(control.caption);
    return CreateWindowExW(0, L"STATIC", text.c_str(), place.baseStyle | SS_OWNERDRAW | SS_NOTIFY,
                           place.left, place.top, place.width, place.height, place.parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void drawLabel(const DRAWITEMSTRUCT& item, const ControlState& control) {
    RECT rect = item.rcItem;
    FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_3DFACE));
    std::wstring text = wideFromCp936(control.caption);
    if (text.empty()) return;
    UINT align = DT_LEFT;
    if (control.form.align == Align::Center) align = DT_CENTER;
    if (control.form.align == Align::Right) align = DT_RIGHT;
    const Color& c = control.textColor;
    int oldMode = SetBkMode(item.hDC, TRANSPARENT);
    COLORREF oldColor = SetTextColor(item.hDC, RGB(c.r, c.g, c.b));
    HGDIOBJ oldFont = SelectObject(item.hDC, control.font);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
    SelectObject(item.hDC, oldFont);
    SetTextColor(item.hDC, oldColor);
    SetBkMode(item.hDC, oldMode);
}

}  // namespace veskaro::ui::win32
