// The quick replies together, and their bindings to the main window's and the editor's
// events.
//
// Threads: UI thread; the editor's saves and the menu's deletes run their table sequences
// on workers (tablework/TableWrites.h), and so do the system menu's import, export and
// backup (data/DataMenu.h).
#pragma once

#include <optional>
#include <string>

#include "replies/data/DataMenu.h"
#include "replies/editor/ReplyEditor.h"
#include "replies/list/ReplyList.h"
#include "replies/list/ReplyMenu.h"
#include "replies/list/ReplyShare.h"
#include "replies/list/SearchBox.h"
#include "replies/paste/ReplySender.h"
#include "replies/pictures/PictureInsert.h"
#include "replies/uses/ReplyUses.h"
#include "settings/SearchHotKey.h"
#include "settings/SettingsWindow.h"
#include "tablework/TableWrites.h"

namespace veskaro::replies {

struct Replies {
    // The editor's saves, the menu's deletes and the system menu's data work run on
    // workers that startWorker starts.
    Replies(ui::WindowLayer& layer, tables::TableRegistry& tables, const platform::Desktop& desktop,
            platform::Clipboard& clipboard, platform::Clock& clock, platform::FileSystem& files,
            const ui::ProcessEnder& endProcess,
            tablework::WorkerStarter startWorker = tablework::detachedWorker)
        : clientWindow(desktop.windows),
          uses(files, clock),
          writes(layer, tables, clock, startWorker),
          list(layer, tables, endProcess),
          editor(layer, tables, list, writes, endProcess),
          menu(layer, tables, list, writes, endProcess),
          sender(layer, desktop, clientWindow, clipboard, clock),
          search(layer, list, sender, desktop.windows, clientWindow),
          pictures(layer, files),
          hotKey(layer, [this] { search.summon(); }),
          settings(layer, files, hotKey),
          share(layer, tables, list, writes, clock, files),
          data(layer, tables, clock, files, std::move(startWorker), [this] { list.fill(); }),
          clock_(clock),
          files_(files) {
        share.standWith([this](const std::string& line) { sender.standWith(line); });
    }

    // 刷新 and a category pick fill the list (trying the shared table again while it is
    // away), the drop-down rebuilds the categories; a left click sends the selected body,
    // a right click opens the menu; 新增, 编辑 and 保存 drive the editor; the search box
    // filters the list and takes its keys; 设置… opens the settings window; 导入回复…,
    // 导出回复… and 备份数据… run the data menu.
    void bindEvents(ui::WindowLayer& layer);
    // Once the main window is open: the system-wide key that calls the search box up,
    // as the settings file in the operator's directory chooses it (keepUses).
    void registerHotKey();
    // Before the first fill: the operator's use counts of the reply table beside the
    // program (runDir) are read from userDir (none when nullopt), order the search's
    // matches, and grow by one with each reply the client pasted. The settings file is
    // there too: the settings window keeps it, and each paste reads {客服} from it; the
    // offline copy of the table's rows (ReplyShare), which opens the table in runDir; and
    // the data menu backs up the tables and pictures in runDir.
    void keepUses(const std::string& runDir, const std::optional<std::string>& userDir);
    // The folder {图片:NAME} names files in (path text), and how a picture file is read:
    // for the pastes, and for the editor's 插入图片.
    void keepPicturesIn(const std::string& folder, const PictureLoader& load);
    // A click, or the menu's 发送: the selected row's reply (the empty text with no row
    // selected), read now and pasted.
    void pasteSelected(bool pressEnter);

    // The client the operator works in, followed by the tracker too (the program hands
    // it this one), so that a paste goes where the contact shown is.
    client::ClientWindow clientWindow;
    ReplyUses uses;
    tablework::TableWrites writes;
    ReplyList list;
    ReplyEditor editor;
    ReplyMenu menu;
    ReplySender sender;
    SearchBox search;
    PictureInsert pictures;
    settings::SearchHotKey hotKey;
    settings::SettingsWindow settings;
    // The shared table, opened again while it is away, and the offline copy meanwhile:
    // its openAtStart is the creation handler's, its tick the tracker's.
    ReplyShare share;
    DataMenu data;

private:
    platform::Clock& clock_;
    platform::FileSystem& files_;
    std::string usesKey_;
    std::optional<std::string> userDir_;
};

}  // namespace veskaro::replies
