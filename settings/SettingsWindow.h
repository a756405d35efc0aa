// The settings window 设置, opened from the main window's system menu: the operator's
// name (客服=, pasted for {客服}) and the search box's system-wide key (热键=) of the
// settings file (OperatorSettings.h). 保存, or Enter in a box, checks the key, writes the
// file and applies it at once: the key is registered in the old one's place, and the next
// paste reads the name from the file. A key that names none, or a file that cannot be
// written, keeps the window open with what was typed and its status line saying why.
// 取消, Esc and the close box write nothing. An empty name takes the name's line out; an
// empty key, the key's line, leaving the default key.
//
// Threads: UI thread.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/File.h"
#include "settings/SearchHotKey.h"
#include "ui/WindowLayer.h"

namespace veskaro::settings {

class SettingsWindow {
public:
    SettingsWindow(ui::WindowLayer& layer, platform::FileSystem& files, SearchHotKey& hotKey)
        : layer_(layer), files_(files), hotKey_(hotKey) {}

    // The directory of the settings file; nullopt (the default): none, and nothing saves.
    void keepIn(std::optional<std::string> dir) { dir_ = std::move(dir); }
    // 设置… opens the window, or brings the open one to the front; its buttons and Enter.
    void bindEvents();
    // When the window is made: the file's name and key.
    void prefill();
    void save();

private:
    void showStatus(const std::string& text);

    ui::WindowLayer& layer_;
    platform::FileSystem& files_;
    SearchHotKey& hotKey_;
    std::optional<std::string> dir_;
    // The name as the file holds it (UTF-8) and as the box showed it (CP936): a name the
    // box cannot hold whole is kept as it was unless the operator changed it.
    std::string fileName_, shownName_;
};

}  // namespace veskaro::settings
