// The reply list: a list-view in report view. No LVS_SHOWSELALWAYS, so the selection is
// drawn only while the list has the focus; headers stay buttons that do nothing here.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

HWND createListControl(const ChildPlace& place, ControlState& control) {
    HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                place.baseStyle | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL,
                                place.left, place.top, place.width, place.height, place.parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    DWORD extended = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
    SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    int index = 0;
    for (const Column& column : control.form.columns) {
        std::wstring header = wideFromCp936(column.header);
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        lvc.fmt = LVCFMT_LEFT;
        lvc.cx = column.width;
        lvc.pszText = header.data();
        lvc.iSubItem = index;
        if (SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&lvc)) < 0) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        ++index;
    }
    return hwnd;
}

int32_t listSelectedRow(HWND list) {
    LRESULT row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    return row < 0 ? -1 : static_cast<int32_t>(row);
}

void setListSelectedRow(HWND list, int32_t row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    // Item -1 addresses every row.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    if (row < 0) return;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

namespace {

int32_t columnCount(HWND list) {
    auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (header == nullptr) return 0;
    return static_cast<int32_t>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

bool hasCell(HWND list, int32_t row, int32_t column) {
    return row >= 0 && row < listRowCount(list) && column >= 0 && column < columnCount(list);
}

// Past this a text is cut rather than the buffer grown further.
constexpr size_t kLongestCell = size_t{1} << 24;

}  // namespace

void clearListRows(HWND list) { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

int32_t appendListRow(HWND list, int32_t itemValue) {
    wchar_t empty[] = L"";
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = INT_MAX;  // past the last row: appended
    item.pszText = empty;
    item.lParam = static_cast<LPARAM>(itemValue);
    LRESULT row = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return row < 0 ? -1 : static_cast<int32_t>(row);
}

// No count queries on this path: each message is a server round trip under Wine, and a
// row or column that is not there only makes the message fail.
void setListCell(HWND list, int32_t row, int32_t column, const std::wstring& text) {
    if (row < 0 || column < 0) return;
    std::wstring copy = text;  // the message takes a non-const pointer
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = copy.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The message says only how much it copied, so a text that filled the buffer is read
// again with a larger one.
std::wstring listCell(HWND list, int32_t row, int32_t column) {
    if (!hasCell(list, row, column)) return {};
    std::wstring buffer(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        LRESULT got = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                   reinterpret_cast<LPARAM>(&item));
        auto length = got < 0 ? size_t{0} : static_cast<size_t>(got);
        if (length + 1 < buffer.size() || buffer.size() >= kLongestCell) {
            buffer.resize(std::min(length, buffer.size() - 1));
            return buffer;
        }
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

int32_t listRowValue(HWND list, int32_t row) {
    if (row < 0) return 0;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return static_cast<int32_t>(item.lParam);
}

int32_t listRowCount(HWND list) {
    return static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

}  // namespace veskaro::ui::win32
