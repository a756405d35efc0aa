#include "ui/win32/Win32Menu.h"

#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

namespace {

constexpr UINT kFirstMenuId = 0x1000;
// System commands are below 0xF000, which the system's own take, and end in four zero
// bits, which the system uses.
constexpr UINT kFirstSystemItemId = 0x0100;
constexpr UINT kSystemItemStep = 0x10;

bool appendItems(WindowState& window, HMENU menu, const std::vector<MenuItemForm>& items) {
    for (const MenuItemForm& item : items) {
        if (!item.visible) continue;
        std::wstring caption = wideFromCp936(item.name);
        if (!item.children.empty()) {
            HMENU sub = CreatePopupMenu();
            if (sub == nullptr) return false;
            if (!appendItems(window, sub, item.children) ||
                !AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                             caption.c_str())) {
                DestroyMenu(sub);
                return false;
            }
            continue;
        }
        UINT id = kFirstMenuId + static_cast<UINT>(window.menuItems.size());
        if (!AppendMenuW(menu, MF_STRING, id, caption.c_str())) return false;
        window.menuItems[id] = item.name;
    }
    return true;
}

}  // namespace

bool buildMenus(WindowState& window, const std::vector<MenuItemForm>& menu) {
    std::vector<MenuItemForm> barItems;
    for (const MenuItemForm& item : menu) {
        if (item.visible) {
            barItems.push_back(item);
            continue;
        }
        HMENU popup = CreatePopupMenu();
        if (popup == nullptr) return false;
        window.popups[item.name] = popup;
        if (!appendItems(window, popup, item.children)) return false;
    }
    if (barItems.empty()) return true;
    window.menuBar = CreateMenu();
    if (window.menuBar == nullptr || !appendItems(window, window.menuBar, barItems)) return false;
    return SetMenu(window.hwnd, window.menuBar) != FALSE;
}

bool appendSystemMenuItems(WindowState& window, const std::vector<std::string>& items) {
    if (items.empty()) return true;
    HMENU menu = GetSystemMenu(window.hwnd, FALSE);
    if (menu == nullptr || !AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return false;
    for (const std::string& item : items) {
        const UINT id =
            kFirstSystemItemId + kSystemItemStep * static_cast<UINT>(window.systemItems.size());
        if (!AppendMenuW(menu, MF_STRING, id, wideFromCp936(item).c_str())) return false;
        window.systemItems[id] = item;
    }
    return true;
}

void destroyMenus(WindowState& window) {
    for (auto& [name, popup] : window.popups) DestroyMenu(popup);
    window.popups.clear();
    // The menu bar, when set, goes with its window.
    if (window.menuBar != nullptr && GetMenu(window.hwnd) != window.menuBar) {
        DestroyMenu(window.menuBar);
    }
    window.menuBar = nullptr;
}

bool popUp(WindowState& window, const std::string& item, int x, int y) {
    auto found = window.popups.find(item);
    if (found == window.popups.end()) return false;
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window.hwnd);
    BOOL shown = TrackPopupMenu(found->second, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y,
                                0, window.hwnd, nullptr);
    PostMessageW(window.hwnd, WM_NULL, 0, 0);
    return shown != FALSE;
}

bool popUpAtCursor(WindowState& window, const std::string& item, int dx, int dy) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return false;
    return popUp(window, item, cursor.x + dx, cursor.y + dy);
}

}  // namespace veskaro::ui::win32
