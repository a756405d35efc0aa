// What the Win32 back end keeps for each open window and its controls. UI thread only.
#pragma once

#include "platform/win32/Win32Api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ComboPick.h"
#include "ui/Form.h"
#include "ui/Keystroke.h"
#include "ui/RowSource.h"

namespace veskaro::ui::win32 {

class WindowProcedure;

struct ControlState {
    ControlForm form;     // as loaded; kind, name and settings never change
    HWND hwnd = nullptr;  // none for a timer
    HFONT font = nullptr;
    bool ownsFont = false;
    std::string caption;  // a label's text as last written, byte for byte
    Color textColor;      // a label's text colour as last written
    UINT_PTR timerId = 0;
    ComboPick pick;            // combo: which notifications are the operator's picks
    bool pickPending = false;  // combo: a pick is posted and not yet raised
    bool richEdit2 = false;    // rich edit: RichEdit 2.0 or later (not the 1.0 fallback)
    // list: the rows it shows. The list-view holds none (LVS_OWNERDATA) and asks for a
    // row's texts as it draws it: the program's rows (showRows) or, when rows come by
    // appending, the layer's own (ownRows, then also rows).
    std::shared_ptr<const RowSource> rows;
    std::shared_ptr<class OwnRows> ownRows;
    std::string cueText;  // one-line edit box
};

struct WindowState {
    WindowProcedure* procedure = nullptr;  // turns its messages into events
    std::string name;
    HWND hwnd = nullptr;
    std::vector<std::unique_ptr<ControlState>> controls;
    HMENU menuBar = nullptr;
    std::map<std::string, HMENU> popups;      // invisible top-level items, by name
    std::map<UINT, std::string> menuItems;    // command id to item name
    std::map<UINT, std::string> systemItems;  // the system menu's own items: id to name
    HWND lastFocus = nullptr;
    std::map<int, Keystroke> hotKeys;  // system-wide keys registered for it, by id
    bool eventsOn = false;             // events are delivered from the created event on
    bool loaded = false;               // fully built; its end may end the loop
    bool closing = false;
    bool guardingClose = false;  // its close guard runs (and may have a question open)

    ControlState* controlByHwnd(HWND h) const;
    ControlState* controlByName(const std::string& n) const;
};

// Private messages of the top-level windows.
constexpr UINT kMsgComboPicked = WM_APP + 1;  // wParam: the combo's index in controls

}  // namespace veskaro::ui::win32
