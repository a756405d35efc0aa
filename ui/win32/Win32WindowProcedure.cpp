#include "ui/win32/Win32WindowProcedure.h"

#include "platform/win32/Win32Api.h"  // before the other Windows headers

#include <commctrl.h>
#include <richedit.h>

#include <optional>

#include "ui/win32/Win32ControlName.h"
#include "ui/win32/Win32Controls.h"

namespace veskaro::ui::win32 {

namespace {

std::optional<ComboNote> comboNote(UINT code) {
    switch (code) {
        case CBN_DROPDOWN:
            return ComboNote::DropDown;
        case CBN_SELCHANGE:
            return ComboNote::SelChange;
        case CBN_SELENDOK:
            return ComboNote::SelEndOk;
        case CBN_SELENDCANCEL:
            return ComboNote::SelEndCancel;
        case CBN_CLOSEUP:
            return ComboNote::CloseUp;
        default:
            return std::nullopt;
    }
}

}  // namespace

void WindowProcedure::onCommand(WindowState& window, WPARAM wp, LPARAM lp) {
    HWND from = reinterpret_cast<HWND>(lp);
    if (from == nullptr) {
        if (HIWORD(wp) != 0) return;  // an accelerator; there are none
        auto item = window.menuItems.find(LOWORD(wp));
        if (item != window.menuItems.end()) bindings_.raise(window, item->second, Event::Chosen);
        return;
    }
    ControlState* control = window.controlByHwnd(from);
    if (control == nullptr) return;
    const std::string& name = control->form.name;
    UINT code = HIWORD(wp);
    switch (control->form.kind) {
        case ControlKind::Button:
            if (code == BN_CLICKED) bindings_.raise(window, name, Event::Clicked);
            break;
        case ControlKind::EditBox:
        case ControlKind::RichEditBox:
            if (code == EN_CHANGE) bindings_.raise(window, name, Event::TextChanged);
            if (code == EN_KILLFOCUS) bindings_.raise(window, name, Event::LostFocus);
            break;
        case ControlKind::ComboBox: {
            std::optional<ComboNote> note = comboNote(code);
            if (!note) break;
            // Only the operator's choice is a pick, not each arrow move (ComboPick).
            bool picked = control->pick.note(*note);
            if (code == CBN_DROPDOWN) {
                bindings_.raise(window, name, Event::ListWillPopUp);
                break;
            }
            if (!picked || control->pickPending) break;
            // The combo box fills its edit field only after this notification; the event
            // follows once it has.
            control->pickPending = true;
            for (size_t i = 0; i < window.controls.size(); ++i) {
                if (window.controls[i].get() == control) {
                    PostMessageW(window.hwnd, kMsgComboPicked, static_cast<WPARAM>(i), 0);
                }
            }
            break;
        }
        default:
            break;
    }
}

void WindowProcedure::onNotify(WindowState& window, NMHDR& header) {
    ControlState* control = window.controlByHwnd(header.hwndFrom);
    if (control == nullptr || control->form.kind != ControlKind::ListControl) return;
    if (header.code == LVN_GETDISPINFOW) {
        answerListRequest(*control, reinterpret_cast<NMLVDISPINFOW&>(header));
    } else if (header.code == static_cast<UINT>(NM_CLICK)) {
        bindings_.raise(window, control->form.name, Event::LeftClick);
    } else if (header.code == static_cast<UINT>(NM_RCLICK)) {
        bindings_.raise(window, control->form.name, Event::RightClick);
    }
}

LRESULT CALLBACK topWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* window =
            static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    return window->procedure->handle(*window, msg, wp, lp);
}

// After a call that raises an event, nothing here touches the window again: the handler
// may have let it be destroyed.
LRESULT WindowProcedure::handle(WindowState& window, UINT msg, WPARAM wp, LPARAM lp) {
    HWND hwnd = window.hwnd;
    switch (msg) {
        case WM_COMMAND:
            onCommand(window, wp, lp);
            return 0;
        case WM_NOTIFY:
            onNotify(window, *reinterpret_cast<NMHDR*>(lp));
            return 0;
        case WM_SYSCOMMAND: {
            // The system keeps the low four bits of the command for itself.
            auto item = window.systemItems.find(static_cast<UINT>(wp & 0xFFF0));
            if (item == window.systemItems.end()) break;
            bindings_.raise(window, item->second, Event::Chosen);
            return 0;
        }
        case WM_CONTEXTMENU: {
            // The rich edit box has no menu of its own: its default procedure hands its
            // right click and the context-menu key on to the parent (Shift+F10 is taken
            // before, KeyFilter). Any other window's (the title bar's system menu) goes on
            // as it would.
            ControlState* control = window.controlByHwnd(reinterpret_cast<HWND>(wp));
            if (control == nullptr || control->form.kind != ControlKind::RichEditBox) break;
            bindings_.raise(window, control->form.name, Event::RightClick);
            return 0;
        }
        case WM_HOTKEY:
            bindings_.raiseHotKey(static_cast<int>(wp));
            return 0;
        case kMsgComboPicked:
            if (wp < window.controls.size()) {
                ControlState& combo = *window.controls[wp];
                combo.pickPending = false;
                bindings_.raise(window, combo.form.name, Event::ListItemSelected);
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            ControlState* control = window.controlByHwnd(item.hwndItem);
            if (control == nullptr || control->form.kind != ControlKind::Label) break;
            drawLabel(item, *control);
            return TRUE;
        }
        case WM_TIMER:
            for (auto& control : window.controls) {
                if (control->timerId == wp) {
                    bindings_.raise(window, control->form.name, Event::Periodic);
                    return 0;
                }
            }
            break;
        case WM_ACTIVATE:
            // Like a dialog: the focus comes back to the control that had it.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd, focus)) window.lastFocus = focus;
                return 0;
            }
            if (window.lastFocus != nullptr && IsWindow(window.lastFocus) &&
                IsChild(hwnd, window.lastFocus)) {
                SetFocus(window.lastFocus);
                return 0;
            }
            break;
        case WM_SYSCOLORCHANGE:
            for (auto& control : window.controls) {
                if (control->form.kind == ControlKind::RichEditBox && control->hwnd != nullptr) {
                    setRichEditBackground(control->hwnd);
                }
            }
            break;
        case WM_CLOSE:
            closing_.close(window);
            return 0;
        case WM_DESTROY:
            for (const auto& [id, key] : window.hotKeys) UnregisterHotKey(hwnd, id);
            // The controls still exist here, and go right after.
            for (auto& control : window.controls) {
                if (control->hwnd != nullptr) detachName(control->hwnd);
            }
            detachName(hwnd);
            break;
        case WM_NCDESTROY: {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            closing_.release(window);
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace veskaro::ui::win32
