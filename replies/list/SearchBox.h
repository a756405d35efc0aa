// The search box 搜索框 above the reply list and its keys. Typing filters the list
// (ReplyList::showSearch). In the box: Down and Up move the list's selection, Enter
// pastes the selected row (the first when none is), Ctrl+Enter pastes and sends it as
// 发送 does, Alt+1 to Alt+9 paste the first nine rows, and Esc empties the box or, when
// it is empty already, gives the front back to the client without pasting. Ctrl+F
// anywhere in the main window, and the system-wide key (settings::SearchHotKey) from any program,
// bring the box forward with its text selected. Pastes go through ReplySender as clicks
// do: queued, confirmed, the operator's clipboard put back.
//
// Threads: UI thread.
#pragma once

#include <cstdint>

#include "client/ClientWindow.h"
#include "platform/DesktopWindows.h"
#include "replies/list/ReplyList.h"
#include "replies/paste/ReplySender.h"
#include "ui/Keystroke.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class SearchBox {
public:
    SearchBox(ui::WindowLayer& layer, ReplyList& list, ReplySender& sender,
              platform::DesktopWindows& windows, client::ClientWindow& client)
        : layer_(layer), list_(list), sender_(sender), windows_(windows), client_(client) {}

    void bindEvents();
    // The main window to the front, the box focused with its whole text selected.
    void summon();
    // A key pressed in the box; true when it was one of the box's.
    bool boxKey(const ui::Keystroke& key);
    // A key pressed anywhere in the main window; true for Ctrl+F.
    bool windowKey(const ui::Keystroke& key);

private:
    void moveSelection(int32_t step);
    void paste(int32_t row, bool pressEnter);
    // Esc in the box: its text goes; an empty box gives the front back to the client.
    void escape();

    ui::WindowLayer& layer_;
    ReplyList& list_;
    ReplySender& sender_;
    platform::DesktopWindows& windows_;
    client::ClientWindow& client_;
};

}  // namespace veskaro::replies
