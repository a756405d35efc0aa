// What handlers change inside controls beyond their properties: the rows of a list
// control, the entries of a combo box, drawing and the keyboard focus. A control of
// another kind, or one that is not there, is left alone and reads as empty.
#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32LayerCore.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

HWND LayerCore::controlWindow(std::string_view windowName, std::string_view controlName,
                              ControlKind kind) const {
    WindowState* window = find(windowName);
    if (window == nullptr || controlName.empty()) return nullptr;
    ControlState* control = window->controlByName(std::string(controlName));
    if (control == nullptr || control->form.kind != kind) return nullptr;
    return control->hwnd;
}

void LayerCore::clearRows(std::string_view window, std::string_view control) {
    if (HWND list = controlWindow(window, control, ControlKind::ListControl)) clearListRows(list);
}

int32_t LayerCore::appendRow(std::string_view window, std::string_view control,
                             int32_t itemValue) {
    HWND list = controlWindow(window, control, ControlKind::ListControl);
    return list != nullptr ? appendListRow(list, itemValue) : -1;
}

void LayerCore::setCell(std::string_view window, std::string_view control, int32_t row,
                        int32_t column, std::string_view text) {
    if (HWND list = controlWindow(window, control, ControlKind::ListControl)) {
        setListCell(list, row, column, wideFromCp936(text));
    }
}

std::string LayerCore::cell(std::string_view window, std::string_view control, int32_t row,
                            int32_t column) {
    HWND list = controlWindow(window, control, ControlKind::ListControl);
    return list != nullptr ? cp936FromWide(listCell(list, row, column)) : std::string();
}

int32_t LayerCore::rowValue(std::string_view window, std::string_view control, int32_t row) {
    HWND list = controlWindow(window, control, ControlKind::ListControl);
    return list != nullptr ? listRowValue(list, row) : 0;
}

int32_t LayerCore::rowCount(std::string_view window, std::string_view control) {
    HWND list = controlWindow(window, control, ControlKind::ListControl);
    return list != nullptr ? listRowCount(list) : 0;
}

void LayerCore::holdRedraw(std::string_view windowName, std::string_view controlName,
                           bool hold) {
    WindowState* window = find(windowName);
    if (window == nullptr || controlName.empty()) return;
    ControlState* control = window->controlByName(std::string(controlName));
    if (control != nullptr && control->hwnd != nullptr) holdDrawing(control->hwnd, hold);
}

void LayerCore::clearEntries(std::string_view window, std::string_view control) {
    if (HWND combo = controlWindow(window, control, ControlKind::ComboBox)) {
        clearComboEntries(combo);
    }
}

void LayerCore::addEntry(std::string_view window, std::string_view control,
                         std::string_view text) {
    if (HWND combo = controlWindow(window, control, ControlKind::ComboBox)) {
        addComboEntry(combo, wideFromCp936(text));
    }
}

void LayerCore::focus(std::string_view windowName, std::string_view controlName) {
    WindowState* window = find(windowName);
    if (window == nullptr || controlName.empty()) return;
    ControlState* control = window->controlByName(std::string(controlName));
    if (control != nullptr && control->hwnd != nullptr) SetFocus(control->hwnd);
}

}  // namespace veskaro::ui::win32
