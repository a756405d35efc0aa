// The reply list: a list-view in report view that holds no rows of its own
// (LVS_OWNERDATA): it asks for a row's texts as it draws it. No LVS_SHOWSELALWAYS, so the
// selection is drawn only while the list has the focus; headers stay buttons that do
// nothing here.
#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include <algorithm>

#include "ui/win32/Win32Controls.h"
#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

// A list-view that holds no rows keeps no item values either, and asks its owner only
// for texts: a LVM_GETITEMW that wants the item value gets it from the rows, as from a
// list-view that held them (an accessibility tool, the end-to-end driver).
LRESULT CALLBACK listProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, listProc, id);
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    if (msg == LVM_GETITEMW && result != 0) {
        auto& item = *reinterpret_cast<LVITEMW*>(lp);
        const RowSource* rows = reinterpret_cast<const ControlState*>(data)->rows.get();
        if ((item.mask & LVIF_PARAM) != 0)
            item.lParam = rows != nullptr ? static_cast<LPARAM>(rows->value(item.iItem)) : 0;
    }
    return result;
}

}  // namespace

HWND createListControl(const ChildPlace& place, ControlState& control) {
    HWND hwnd =
        CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                        place.baseStyle | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA,
                        place.left, place.top, place.width, place.height, place.parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return nullptr;
    // The model outlives the window: a control's state goes with its window's.
    SetWindowSubclass(hwnd, listProc, 1, reinterpret_cast<DWORD_PTR>(&control));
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

// Only the rows that hold a state are cleared: item -1 would address every row, one by
// one in Wine's list-view, which for tens of thousands of rows takes longer than the
// rest of a fill.
void setListSelectedRow(HWND list, int32_t row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    for (UINT which : {UINT(LVNI_SELECTED), UINT(LVNI_FOCUSED)}) {
        const LRESULT held = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which);
        if (held >= 0 && held != row)
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(held),
                         reinterpret_cast<LPARAM>(&item));
    }
    if (row < 0) return;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Wine's list-view takes 20 to 40 ms for any new count, whatever the rows: the same
// count only draws the rows again.
void setListRowCount(HWND list, int32_t count, bool appended) {
    count = std::max(count, 0);
    if (count != listRowCount(list)) {
        const LPARAM flags = appended ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0;
        SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags);
    } else if (!appended) {
        InvalidateRect(list, nullptr, TRUE);
    }
    if (!appended && count > 0) SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
}

int32_t listRowCount(HWND list) {
    return static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

void redrawListRow(HWND list, int32_t row) {
    SendMessageW(list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// The list-view's buffer takes what fits, always ended.
void answerListRequest(const ControlState& control, NMLVDISPINFOW& request) {
    LVITEMW& item = request.item;
    const RowSource* rows = control.rows.get();
    if ((item.mask & LVIF_PARAM) != 0)
        item.lParam = rows != nullptr ? static_cast<LPARAM>(rows->value(item.iItem)) : 0;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    const std::wstring text =
        rows != nullptr ? wideFromCp936(rows->cell(item.iItem, item.iSubItem)) : std::wstring();
    const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
    const size_t length = std::min(text.size(), room);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), item.pszText);
    item.pszText[length] = L'\0';
}

}  // namespace veskaro::ui::win32
