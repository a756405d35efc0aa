// One function set per control kind; each kind is wrapped once, in its own file.
#pragma once

#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

// Where a child goes: its parent, its id, its place in client coordinates and the style
// bits every child shares (WS_CHILD, visibility, disabled, sibling clipping).
struct ChildPlace {
    HWND parent = nullptr;
    int id = 0;
    int left = 0, top = 0, width = 0, height = 0;
    DWORD baseStyle = 0;
};

// Creates the control's window with its font and initial content; nullptr on failure.
HWND createControl(const ChildPlace& place, ControlState& control);

HWND createLabel(const ChildPlace& place, ControlState& control);
void drawLabel(const DRAWITEMSTRUCT& item, const ControlState& control);

HWND createButton(const ChildPlace& place, ControlState& control);
HWND createEdit(const ChildPlace& place, ControlState& control);
// A one-line box's grey hint while it is empty.
void setEditCue(HWND edit, ControlState& control, const std::string& text);
void selectAllEditText(HWND edit);

HWND createRichEdit(const ChildPlace& place, ControlState& control);
std::wstring richEditText(const ControlState& control);
void setRichEditBackground(HWND hwnd);

HWND createCombo(const ChildPlace& place, ControlState& control);
bool comboIsDropped(HWND combo);
// Removes every entry and empties the edit field.
void clearComboEntries(HWND combo);
void addComboEntry(HWND combo, const std::wstring& text);

HWND createListControl(const ChildPlace& place, ControlState& control);
int32_t listSelectedRow(HWND list);
void setListSelectedRow(HWND list, int32_t row);
// The rows the list shows are the control's RowSource; the list-view knows only their
// count. appended: rows came at the end, keeping the scroll and what is drawn; otherwise a
// new set of rows, drawn afresh from the top.
void setListRowCount(HWND list, int32_t count, bool appended);
int32_t listRowCount(HWND list);
void redrawListRow(HWND list, int32_t row);
// Answers the list-view's request for a row's text or item value from its rows.
void answerListRequest(const ControlState& control, NMLVDISPINFOW& request);

// Turns a control's drawing off, or on again with a repaint of the whole control.
void holdDrawing(HWND hwnd, bool hold);

// The window's whole text as UTF-16.
std::wstring windowText(HWND hwnd);

}  // namespace veskaro::ui::win32
