#include "ui/win32/Win32Properties.h"

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32Geometry.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

Value emptyValue(Property property) {
    switch (property) {
        case Property::Disabled:
            return false;
        case Property::Caption:
        case Property::Text:
        case Property::CueText:
            return std::string();
        default:
            return int32_t{0};
    }
}

bool isGeometry(Property p) {
    return p == Property::Left || p == Property::Top || p == Property::Width ||
           p == Property::Height;
}

bool holdsText(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RichEditBox ||
           kind == ControlKind::ComboBox;
}

}  // namespace

Value Properties::get(std::string_view windowName, std::string_view controlName,
                      Property property) const {
    WindowState* window = windows_.find(windowName);
    if (window == nullptr) return emptyValue(property);
    if (controlName.empty()) {
        if (isGeometry(property)) return readGeometry(window->hwnd, property);
        return emptyValue(property);
    }
    ControlState* control = window->controlByName(std::string(controlName));
    if (control == nullptr || control->hwnd == nullptr) return emptyValue(property);
    ControlKind kind = control->form.kind;
    if (isGeometry(property)) return readGeometry(control->hwnd, property);
    switch (property) {
        case Property::Disabled:
            return IsWindowEnabled(control->hwnd) == FALSE;
        case Property::Caption:
            if (kind == ControlKind::Label) return control->caption;
            if (kind == ControlKind::Button) return cp936FromWide(windowText(control->hwnd));
            break;
        case Property::Text:
            if (kind == ControlKind::RichEditBox) return cp936FromWide(richEditText(*control));
            if (holdsText(kind)) return cp936FromWide(windowText(control->hwnd));
            break;
        case Property::SelectedRow:
            if (kind == ControlKind::ListControl) return listSelectedRow(control->hwnd);
            break;
        case Property::TextColor:
            if (kind == ControlKind::Label) return colorValue(control->textColor);
            break;
        case Property::CueText:
            if (kind == ControlKind::EditBox && !control->form.multiLine) return control->cueText;
            break;
        case Property::BackColor:
            // Both are drawn on the face colour as it is now (labels, rich edit boxes).
            if (kind == ControlKind::Label || kind == ControlKind::RichEditBox) {
                COLORREF face = GetSysColor(COLOR_3DFACE);
                return colorValue({GetRValue(face), GetGValue(face), GetBValue(face)});
            }
            break;
        default:
            break;
    }
    return emptyValue(property);
}

void Properties::set(std::string_view windowName, std::string_view controlName, Property property,
                     const Value& value) const {
    WindowState* window = windows_.find(windowName);
    if (window == nullptr) return;
    const int32_t* number = std::get_if<int32_t>(&value);
    const bool* flag = std::get_if<bool>(&value);
    const std::string* text = std::get_if<std::string>(&value);
    if (isGeometry(property)) {
        if (number == nullptr) return;
        bool position = property == Property::Left || property == Property::Top;
        int32_t limited = position ? limitPosition(*number) : limitSize(*number);
        if (controlName.empty()) {
            writeGeometry(window->hwnd, property, limited);
            return;
        }
        ControlState* control = window->controlByName(std::string(controlName));
        if (control != nullptr && control->hwnd != nullptr) {
            writeGeometry(control->hwnd, property, limited);
        }
        return;
    }
    if (controlName.empty()) return;
    ControlState* control = window->controlByName(std::string(controlName));
    if (control == nullptr || control->hwnd == nullptr) return;
    ControlKind kind = control->form.kind;
    switch (property) {
        case Property::Disabled:
            if (flag != nullptr) EnableWindow(control->hwnd, *flag ? FALSE : TRUE);
            break;
        case Property::Caption:
            if (text == nullptr) break;
            if (kind == ControlKind::Label) {
                control->caption = *text;
                SetWindowTextW(control->hwnd, wideFromCp936(*text).c_str());
                InvalidateRect(control->hwnd, nullptr, TRUE);
            } else if (kind == ControlKind::Button) {
                SetWindowTextW(control->hwnd, wideFromCp936(*text).c_str());
            }
            break;
        case Property::Text:
            if (text != nullptr && holdsText(kind)) {
                SetWindowTextW(control->hwnd, wideFromCp936(*text).c_str());
            }
            break;
        case Property::SelectedRow:
            if (number != nullptr && kind == ControlKind::ListControl) {
                setListSelectedRow(control->hwnd, limitSelectedRow(*number));
            }
            break;
        case Property::TextColor:
            if (number != nullptr && kind == ControlKind::Label) {
                control->textColor = colorFromValue(*number);
                InvalidateRect(control->hwnd, nullptr, TRUE);
            }
            break;
        case Property::CueText:
            if (text != nullptr && kind == ControlKind::EditBox && !control->form.multiLine)
                setEditCue(control->hwnd, *control, *text);
            break;
        default:
            break;
    }
}

}  // namespace veskaro::ui::win32
