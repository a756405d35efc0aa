#include "ui/win32/Win32ListRows.h"

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

void ListRows::clear(std::string_view window, std::string_view control) const {
    if (HWND found = list(window, control)) clearListRows(found);
}

int32_t ListRows::append(std::string_view window, std::string_view control,
                         int32_t itemValue) const {
    HWND found = list(window, control);
    return found != nullptr ? appendListRow(found, itemValue) : -1;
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
