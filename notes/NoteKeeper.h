// The contact notes: one note per contact in the table "mark", shown in the note box
// while that contact's conversation is open. The caption of the label 微信用户WXID is
// the contact; the label 便签状态 says whether the box's text is saved.
//
// Threads: loads and saves run on workers, one per load or save, so that neither the
// tick nor the window ever waits for the tables; their outcomes reach the controls on
// the UI thread. Everything else runs on the UI thread, and so do the members marked
// so. Table sequences take the registry's turn (tablework/TableTurn.h); a worker never waits
// for the UI thread while it holds the turn. A load searches for the contact the label
// showed when it was started, read once then: reading the label for each record would
// make the search wait for the UI thread once per record, and so would the UI thread
// while it waits for the turn. A load that a later one has superseded leaves the note
// box alone, so the box ends with the note of the contact the label shows; a save that
// a later one has superseded writes nothing more and reports nothing.
//
// A typed note is never dropped. A lock or read that failed is never taken for "no
// note": a load that fails keeps the box disabled and says 读取失败 until a retry
// succeeds. A note that is damaged (tablework/TableDamage.h) reads the same at every try: the
// box stays disabled and empty, says 备注已损坏, and is not read again for that contact.
// A save that meets another process's lock tries again for a moment first; when it is
// still refused, or its search failed, nothing is written, the text stays 未保存, the
// contact stays shown and every tick tries again. Typed text that the focus loss's save
// could not store for another reason (保存失败) is saved again before a change, and
// keeps its contact shown the same way while that fails. The saves a tick starts never show a
// message box: any failure of theirs keeps the text 未保存 and the contact shown. At
// close such a note is tried once more, and the operator asked before it is given up.
//
// A team shares the table. A save keeps what a colleague saved since the box's note
// loaded (notes/NoteTable.h); when a colleague's words came in, the box shows the note
// as stored and 便签状态 says 已合并修改 in red. While the box holds nothing unsaved,
// every kWatchEveryTicks ticks the tick looks whether the shown note changed (one read,
// tables::TableRegistry::markMoved, under the turn when it is free) and, if so, a worker
// loads it into the box, the selection kept where the text allows.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/NoteHooks.h"
#include "notes/NoteTable.h"
#include "notes/history/NoteHistoryWindow.h"
#include "notes/history/NoteVersion.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/TableRegistry.h"
#include "tablework/Workers.h"
#include "ui/ProcessEnder.h"
#include "ui/WindowLayer.h"

namespace veskaro::notes {

class NoteKeeper {
public:
    // clock times the waits for another process's lock (the registry's own clock) and
    // dates the versions; author names who saves, asked at each save.
    NoteKeeper(ui::WindowLayer& layer, tables::TableRegistry& tables, platform::Clock& clock,
               ui::ProcessEnder endProcess,
               tablework::WorkerStarter startWorker = tablework::detachedWorker,
               std::function<Author()> author = {});

    // Ticks between two looks for a colleague's save of the shown note: about 1.5 s.
    static constexpr int kWatchEveryTicks = 3;

    // Opens the note table beside the program under the alias "mark"; when it cannot be
    // opened, tells the operator in a message box. True when it is open.
    static bool openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir);

    // At start-up, after openTable: opens the store of the notes' versions beside the
    // note table (notes/history/NoteHistory.h), made when missing; one that is damaged is
    // moved aside and made anew, and one that cannot be had is told once, here.
    void openHistory(platform::FileSystem& files, const std::string& runDir);

    // By the tracker, once the label shows the new contact and the note box its loading
    // state: starts loading that contact's note on a worker. A worker that cannot be
    // started leaves the box loading.
    void startLoad();
    // Binds the note box's text-changed and lost-focus events.
    void bindEvents();

    // The worker: the note stored for the contact the label shows, into the note box,
    // which it enables; the status becomes empty.
    void loadNote() { loadNote(loads_.load(), shownContact()); }
    // The focus loss: starts saving the note box's text as the note of the contact the
    // label shows, on a worker; a save that fails says 保存失败 in a message box when it
    // ends. Nothing is saved while the box is loading.
    void saveNote();
    void markUnsaved();
    // The main window's close guard: saves a note not yet saved, waiting out another
    // process's lock as a save does, and when it still cannot be saved asks whether to
    // close anyway. False keeps the window open with the text.
    bool mayClose();
    // By the tick, before it shows another contact: starts saving a note typed and not
    // yet saved, and answers whether the change may go on (client/NoteHooks.h).
    client::BeforeChange saveBeforeChange();
    // By the tick, while the same contact stays shown: starts again the load or the
    // save that failed, and looks for a colleague's save of the shown note.
    void retryFailed();
    void retryFailedLoad();
    // The history window's 恢复: text, a version of contact's note, into the box and
    // saved as the focus loss saves (merged with a colleague's save since the load, as
    // any). Nothing changes when contact is not the one shown, or the box holds typed
    // text not yet saved or is loading.
    RestoreOutcome restore(const std::string& contact, const std::string& text);
    // The history window's list: contact's versions, newest first, read with the turn
    // (the UI thread's); nullopt when they could not be read.
    std::optional<std::vector<NoteVersion>> versionsOf(const std::string& contact);

private:
    struct Save {
        uint64_t generation = 0;
        NoteWrite note;
        bool quiet = false;  // started by a tick: a failure is not told, and is retried
    };

    // The worker of a load. A refresh (a colleague's save seen) leaves the box enabled
    // while it reads and fills it only while it still holds nothing unsaved.
    void loadNote(uint64_t generation, const std::string& contact, bool refresh = false);
    void watchForColleague();
    void showLoaded(const std::string& note, bool refresh);
    void setStatus(const char* status, bool red = false);
    std::string shownContact();
    // With the box's text and the label's contact as they are now.
    void startSave(bool quiet);
    void runSave(const Save& save);
    void finishSave(const Save& save, const NoteSaved& saved);
    // A save that wrote: the box shows the note as stored, unless typed meanwhile.
    void takeSaved(const Save& save, const NoteSaved& saved);
    Save takeNote(bool quiet);
    // Whether 便签状态 says status.
    bool shows(const char* status);
    bool isUnsaved();
    bool noteBoxDisabled();
    void endWithWrongKind();

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    ui::ProcessEnder endProcess_;
    tablework::WorkerStarter startWorker_;
    std::atomic<uint64_t> loads_{0};  // loads started; only the latest fills the box
    std::atomic<uint64_t> saves_{0};  // saves started; only the latest writes and reports
    uint64_t failedLoad_ = 0;         // UI thread: the load that failed, when it is the latest
    uint64_t saving_ = 0;             // UI thread: the save under way, 0 when none
    bool saveRefused_ = false;        // UI thread: the latest save wrote nothing; retried
    bool edited_ = false;             // UI thread: typed since the load or the save that wrote it
    bool reporting_ = false;          // UI thread: a failed save's message box is open
    bool closing_ = false;            // UI thread: the close guard runs, or let the window go
    std::function<Author()> author_;
    // UI thread: the stored note the box's text grew from (nullopt: the contact had none),
    // and where a colleague's save of it would show (nullopt: not known, look again).
    std::optional<std::string> base_;
    std::optional<tables::TableRegistry::ChangeMark> watch_;
    int ticksSinceLook_ = 0;        // UI thread
    bool refreshUnderWay_ = false;  // UI thread: a refresh's worker runs
    bool writingBox_ = false;       // UI thread: the keeper writes the box's text
    bool versionLossTold_ = true;   // UI thread: 未存历史 was said once, or no store was opened
};

}  // namespace veskaro::notes
