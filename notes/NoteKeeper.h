// The contact notes: one note per contact in the table "mark", shown in the note box
// while that contact's conversation is open. The caption of the label 微信用户WXID is
// the contact; the label 便签状态 says whether the box's text is saved.
//
// Threads: loadNote runs on a worker that startLoad starts, once per change of the open
// conversation; everything else runs on the UI thread. Table sequences take the
// registry's turn (ui/TableTurn.h). A load that a later one has superseded leaves the
// note box alone, so the box ends with the note of the contact the label shows.
//
// A lock or read that failed is never taken for "no note": a load that fails keeps the
// box disabled and says 读取失败 until a retry succeeds, and a save whose search fails
// writes nothing and stays 未保存.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "ui/ProcessEnder.h"
#include "ui/TableTurn.h"
#include "ui/WindowLayer.h"

namespace veskaro::notes {

class NoteKeeper {
public:
    // Runs a job on a new thread that nobody joins; false when no thread can be made.
    using WorkerStarter = std::function<bool(std::function<void()> job)>;

    NoteKeeper(ui::WindowLayer& layer, tables::TableRegistry& tables, ui::ProcessEnder endProcess,
               WorkerStarter startWorker = detachedThread);

    // Opens the note table beside the program under the alias "mark"; when it cannot be
    // opened, tells the operator in a message box. True when it is open.
    static bool openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir);

    // By the tracker, once the note box shows its loading state: starts loadNote on a
    // worker. A worker that cannot be started leaves the box loading.
    void startLoad();
    // Binds the note box's text-changed and lost-focus events.
    void bindEvents();

    // The worker: the note stored for the contact the label shows, into the note box,
    // which it enables; the status becomes empty.
    void loadNote() { loadNote(loads_.load()); }
    // Writes the note box's text as the note of the contact the label shows, and
    // reports the outcome. Nothing is saved while the box is loading.
    void saveNote();
    void markUnsaved();
    // Saves a note typed and not yet saved before the main window closes.
    void saveIfUnsaved();
    // By the tick, before it shows another contact: saves a note typed and not yet
    // saved, if the tables are free at once. False while such a note is still unsaved
    // (the tables were busy, a save is showing its message, or its search failed): the
    // tick then keeps the contact and asks again on its next run.
    bool saveBeforeChange();
    // By the tick, while the same contact stays shown: starts the load again when the
    // latest one failed.
    void retryFailedLoad();

    static bool detachedThread(std::function<void()> job);

private:
    void loadNote(uint64_t generation);
    // Moves to the first record of "mark" whose id is the label's caption, read anew for
    // each record. Nothing is found when "mark" is not open.
    tables::Found findShownContact();
    // The save, with the tables' turn held.
    void saveWithTurn(ui::TableTurn& turn);
    bool isUnsaved();
    void endWithWrongKind();

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ui::ProcessEnder endProcess_;
    WorkerStarter startWorker_;
    std::atomic<uint64_t> loads_{0};  // loads started; only the latest fills the box
    uint64_t failedLoad_ = 0;         // UI thread: the load that failed, when it is the latest
    bool saving_ = false;  // UI thread: a save is under way (its message box may be open)
};

}  // namespace veskaro::notes
