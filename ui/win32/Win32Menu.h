// A window's menu tree: visible top-level items go to the menu bar, invisible ones (and
// all their children) become pop-up menus kept for later. Chosen items arrive as
// WM_COMMAND with their id in WindowState::menuItems.
#pragma once

#include <string>
#include <vector>

#include "ui/win32/Win32Model.h"

namespace veskaro::ui::win32 {

bool buildMenus(WindowState& window, const std::vector<MenuItemForm>& menu);
// Appends the items to the window's system menu below a separator; chosen, they arrive
// as WM_SYSCOMMAND with their id in WindowState::systemItems.
bool appendSystemMenuItems(WindowState& window, const std::vector<std::string>& items);
void destroyMenus(WindowState& window);
// Pops up an invisible top-level item at a screen position; false when there is none.
bool popUp(WindowState& window, const std::string& item, int x, int y);
// The same at the mouse cursor moved by dx, dy; false also when the cursor is unknown.
bool popUpAtCursor(WindowState& window, const std::string& item, int dx, int dy);

}  // namespace veskaro::ui::win32
