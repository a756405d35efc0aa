#include "ui/win32/Win32ListRows.h"

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

ControlState* ListRows::listState(std::string_view window, std::string_view control) const {
    ControlState* state = windows_.control(window, control);
    if (state == nullptr || state->form.kind != ControlKind::ListControl || state->hwnd == nullptr)
        return nullptr;
    return state;
}

void ListRows::clear(std::string_view window, std::string_view control) const {
    if (ControlState* state = listState(window, control)) {
        clearListRows(state->hwnd);
        state->rowKeys.clear();
    }
}

int32_t ListRows::append(std::string_view window, std::string_view control,
                         int32_t itemValue) const {
    ControlState* state = listState(window, control);
    if (state == nullptr) return -1;
    const int32_t row = appendListRow(state->hwnd, itemValue);
    if (row >= 0 && size_t(row) <= state->rowKeys.size())
        state->rowKeys.insert(state->rowKeys.begin() + row, 0);
    return row;
}

void ListRows::setKey(std::string_view window, std::string_view control, int32_t row,
                      int32_t key) const {
    ControlState* state = listState(window, control);
    if (state != nullptr && row >= 0 && size_t(row) < state->rowKeys.size())
        state->rowKeys[size_t(row)] = key;
}

int32_t ListRows::key(std::string_view window, std::string_view control, int32_t row) const {
    ControlState* state = listState(window, control);
    if (state == nullptr || row < 0 || size_t(row) >= state->rowKeys.size()) return 0;
    return state->rowKeys[size_t(row)];
}

void ListRows::setCell(std::string_view window, std::string_view control, int32_t row,
                       int32_t column, std::string_view text) const {
    if (HWND found = list(window, control)) setListCell(found, row, column, wideFromCp936(text));
}

std::string ListRows::cell(std::string_view window, std::string_view control, int32_t row,
                           int32_t column) const {
    HWND found = list(window, control);
    return found != nullptr ? cp936FromWide(listCell(found, row, column)) : std::string();
}

int32_t ListRows::value(std::string_view window, std::string_view control, int32_t row) const {
    HWND found = list(window, control);
    return found != nullptr ? listRowValue(found, row) : 0;
}

int32_t ListRows::count(std::string_view window, std::string_view control) const {
    HWND found = list(window, control);
    return found != nullptr ? listRowCount(found) : 0;
}

}  // namespace veskaro::ui::win32
