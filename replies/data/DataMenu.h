// The main window's system menu items 导入回复…, 导出回复… and 备份数据…, through the code
// the table tool shares (transfer/):
// - 导入回复…: a CSV file chosen in the file-open dialog is imported into the reply table
//   as `edbtool import-replies` imports it (the same checks, rules and waits); a message
//   box says "已导入 N 条，跳过 M 条", or names the file's first bad row as the
//   spreadsheet numbers it, or why the import stopped; then the list is filled again.
// - 导出回复…: the reply table written as CSV (UTF-8 with a byte order mark) to the file
//   chosen in the file-save dialog, as `edbtool export-replies` writes it.
// - 备份数据…: into the folder chosen, a new folder named for the date and time holding
//   the reply and note tables' files, the store of the notes' versions and the picture
//   folder when they are there (transfer/Backup.h); a message box lists what was copied
//   or says what failed.
// One at a time: an item chosen while another's work is under way does nothing.
//
// Threads: UI thread. The work runs on a worker, each table try with the tables' turn
// held (tablework/TableTurn.h), and the message box comes on the UI thread; with no
// worker, on the UI thread.
#pragma once

#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"
#include "tablework/Workers.h"
#include "transfer/TableTrouble.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class DataMenu {
public:
    // refill fills the reply list again, after an import (UI thread).
    DataMenu(ui::WindowLayer& layer, tables::TableRegistry& tables, platform::Clock& clock,
             platform::FileSystem& files, tablework::WorkerStarter startWorker,
             std::function<void()> refill)
        : layer_(layer),
          tables_(tables),
          clock_(clock),
          files_(files),
          startWorker_(std::move(startWorker)),
          refill_(std::move(refill)) {}

    // The directory of the program's tables and picture folder (path text); until it is
    // known, nothing is backed up.
    void keepDataIn(std::string runDir) { runDir_ = std::move(runDir); }
    void bindEvents();

    void importReplies();
    void exportReplies();
    void backUp();

private:
    // Runs work off the UI thread, handing it the way each table try is made, then
    // report on the UI thread with the text work gave. withReplies: each try selects the
    // reply table too.
    void run(bool withReplies, std::function<std::string(const transfer::TableStep&)> work,
             std::function<void()> after = {});

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    platform::FileSystem& files_;
    tablework::WorkerStarter startWorker_;
    std::function<void()> refill_;
    std::string runDir_;
    bool busy_ = false;  // UI thread only
};

}  // namespace veskaro::replies
