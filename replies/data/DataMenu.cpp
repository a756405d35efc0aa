/*
 * Runs import, export and backup from the main window's menu, one at a time, and shows each
 * outcome in a message box. Each item asks for a path first, then hands run() a function that does
 * the work and returns the text to show. That function makes its table tries through the TableStep
 * it is given, which takes the tables' turn and, for import and export, selects the reply table.
 * run() uses a worker or, when none starts, does the work at once on the UI thread.
 */
#include "replies/data/DataMenu.h"

#include <optional>
#include <utility>

#include "platform/PathJoin.h"
#include "replies/ReplyTable.h"
#include "replies/paste/PasteParts.h"
#include "tables/Schema.h"
#include "tablework/TableTurn.h"
#include "transfer/Backup.h"
#include "transfer/LockWait.h"
#include "transfer/ReplyCsv.h"
#include "transfer/ReplyExport.h"
#include "transfer/ReplyFields.h"
#include "transfer/ReplyImport.h"
#include "transfer/TransferTexts.h"
#include "transfer/WholeFile.h"
#include "ui/MessageTitle.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using transfer::TableStep;
using transfer::TableTrouble;

const ui::OpenFileFilter kCsvFilter{
    "\xb6\xba\xba\xc5\xb7\xd6\xb8\xf4\xd6\xb5 (*.csv)" /* 逗号分隔值 (*.csv) */, "*.csv"};
constexpr const char* kExportName = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4.csv" /* 常用回复.csv */;

// The import of a chosen file: the file read and checked whole before the table is
// touched, so a bad file adds nothing; then the import's own rules.
std::string importFile(platform::FileSystem& files, tables::TableRegistry& tables,
                       platform::Clock& clock, const std::string& path, const TableStep& step) {
    platform::FileError error = platform::FileError::None;
    // Read-only and shared, so a file still open in a spreadsheet program imports.
    std::optional<std::string> bytes = transfer::readWholeFile(files, path, error);
    if (!bytes) return transfer::readFailedText(path, error);
    const transfer::ReplyCsv csv = transfer::readReplyCsv(*bytes);
    if (!csv.ok()) return transfer::csvProblemText(csv);
    transfer::ReplyImport import(tables, clock, step);
    TableTrouble trouble = import.begin();
    if (trouble.failed()) return transfer::troubleText(trouble);
    trouble = import.add(csv.replies);
    // Once add() has begun, some replies may already be stored, so this message gives the counts,
    // unlike the one for a failed begin().
    if (trouble.failed()) {
        return transfer::importStoppedText(trouble, import.added(), import.toAdd(),
                                           import.skipped());
    }
    return transfer::importSummary(import.added(), import.skipped());
}

std::string exportTo(platform::FileSystem& files, tables::TableRegistry& tables,
                     platform::Clock& clock, const std::string& path, const TableStep& step) {
    std::optional<transfer::ExportedReplies> exported;
    bool notReplies = false;
    // One read of the whole table, tried again while another process's lock refuses it.
    auto attempt = [&] {
        std::optional<tables::TableInfo> info = tables.describe();
        if (!info) return false;
        std::optional<transfer::ReplyFields> fields = transfer::replyFields(*info);
        // A table without the reply fields is an answer and not a failed try: attempt returns
        // true, so the retrying stops at once and the case is told apart below.
        notReplies = !fields;
        if (!fields) return true;
        exported = transfer::exportReplies(tables, *fields);
        return exported.has_value();
    };
    // Any false, whether from the table selection, describe() or the export, counts as a try to
    // repeat until the wait runs out.
    if (!transfer::retryWhileLocked(clock, transfer::kOpenWaitMs, [&] { return step(attempt); })) {
        return transfer::troubleText(transfer::troubleAfterWait(transfer::kOpenWaitMs));
    }
    // Must come before exported is used, which is still empty in this case.
    if (notReplies) {
        TableTrouble trouble;
        trouble.notAReplyTable = true;
        return transfer::troubleText(trouble);
    }
    platform::FileError error = platform::FileError::None;
    if (!transfer::writeWholeFile(files, path, exported->csv, error)) {
        return transfer::writeFailedText(path, error);
    }
    return transfer::exportSummary(exported->replies, path);
}

}  // namespace

void DataMenu::bindEvents() {
    using ui::Event;
    layer_.bind(names::kMainWindow, names::kImportRepliesItem, Event::Chosen,
                [this] { importReplies(); });
    layer_.bind(names::kMainWindow, names::kExportRepliesItem, Event::Chosen,
                [this] { exportReplies(); });
    layer_.bind(names::kMainWindow, names::kBackupItem, Event::Chosen, [this] { backUp(); });
}

void DataMenu::importReplies() {
    if (busy_) return;
    std::optional<std::string> path = layer_.chooseFileToOpen(names::kMainWindow, kCsvFilter);
    if (!path) return;
    // Only text comes back from the work, so refill_ runs after a failed import too, which covers
    // one that stopped part-way with some replies stored.
    run(
        true,
        [this, path = *path](const TableStep& step) {
            return importFile(files_, tables_, clock_, path, step);
        },
        refill_);
}

void DataMenu::exportReplies() {
    if (busy_) return;
    std::optional<std::string> path =
        layer_.chooseFileToSave(names::kMainWindow, kCsvFilter, kExportName);
    if (!path) return;
    run(true, [this, path = *path](const TableStep& step) {
        return exportTo(files_, tables_, clock_, path, step);
    });
}

void DataMenu::backUp() {
    if (busy_ || runDir_.empty()) return;
    std::optional<std::string> folder = layer_.chooseFolder(names::kMainWindow);
    if (!folder) return;
    auto beside = [this](std::string_view name) {
        return files_.fullPath(platform::pathInDirectory(files_, runDir_, name));
    };
    transfer::BackupPlan plan;
    plan.folder = *folder;
    plan.name = transfer::backupName(clock_.localTime());
    plan.tables = {{beside(tables::schema::kReplyFile), false},
                   {beside(tables::schema::kNoteFile), false},
                   {beside(tables::schema::kHistoryFile), true}};
    plan.pictures = beside(kPictureFolder);
    // With false each step takes the turn but selects no table. The plan's paths are worked out
    // before the work starts.
    run(false, [this, plan = std::move(plan)](const TableStep& step) {
        return transfer::backupText(transfer::backUp(files_, tables_, clock_, plan, step));
    });
}

void DataMenu::run(bool withReplies, std::function<std::string(const TableStep&)> work,
                   std::function<void()> after) {
    // Set before any work starts and cleared in report before the message box, so it spans the
    // work but not the reading of its outcome.
    busy_ = true;
    auto report = [this, after](const std::string& text) {
        busy_ = false;
        layer_.messageBox(text, ui::kMessageTitle);
        if (after) after();
    };
    // Each try takes the turn for itself alone: the waits between tries hold nothing.
    auto onWorker = [this, withReplies](const std::function<bool()>& attempt) {
        tablework::TableTurn turn = tablework::takeTablesOnWorker(tables_);
        // Selected in every try, after the turn is taken: between tries the turn is free and
        // others may select another table. A failed selection counts as a failed try.
        if (withReplies && !tables_.select(kReplyAlias)) return false;
        return attempt();
    };
    // The lambda copies what it uses, because it can outlive this call; the DataMenu itself must
    // live until the work has reported.
    const bool started = startWorker_([this, work, report, onWorker] {
        const std::string text = work(onWorker);
        // text is captured by reference, so this relies on runOnUiThread not returning before the
        // report is done.
        layer_.runOnUiThread([&] { report(text); });
    });
    if (started) return;
    auto onUiThread = [this, withReplies](const std::function<bool()>& attempt) {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        if (withReplies && !tables_.select(kReplyAlias)) return false;
        return attempt();
    };
    // Without a worker, run() returns only once the work is finished and reported.
    report(work(onUiThread));
}

}  // namespace veskaro::replies
