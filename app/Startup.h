// From process start to the message loop: the main window's bindings, its creation
// handler's four steps in their fixed order, and the end of the process. Runs on the
// UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "notes/NoteKeeper.h"
#include "replies/Replies.h"
#include "tables/TableRegistry.h"
#include "ui/ProcessEnder.h"
#include "ui/WindowLayer.h"

namespace veskaro::app {

// The steps other components bring: the client probe, the reply list's first fill and
// the tracker tick (run once at creation, then by the timer 时钟1). An empty one does
// nothing. endProcess ends the process at
// once with a code; by default std::exit.
struct CreationSeams {
    std::function<void()> resolveProbe;
    std::function<void()> fillReplyList;
    // Opens the reply table and fills the list in one (the replies' ReplyShare, which
    // shows the offline copy when the table is away); when empty, the table is opened
    // here and fillReplyList fills the list.
    std::function<void()> openReplyTable;
    std::function<void()> tick;
    ui::ProcessEnder endProcess;
    // Opens the store of the notes' versions, right after the note table.
    std::function<void()> openNoteHistory;
    // The directory of the operator's own files (platform/UserDirectory.h), nullopt for
    // none; where the replies' use counts and the settings file are kept.
    std::function<std::optional<std::string>()> userDirectory;
};

// The creation handler: resolve the client probe, open the note table, open the reply
// table (and fill the list), one tracker tick. A step that fails shows its own message
// box, and the next step still runs.
void runCreationHandler(ui::WindowLayer& layer, tables::TableRegistry& tables,
                        const std::string& runDir, const CreationSeams& seams);

// Binds the main window's handlers, loads it and runs the loop. Returns the process's
// exit code: 0 after the main window closed, -1 when it could not be built.
// The components that bind their own events: with a note keeper, a note typed and not
// yet saved is also saved before the main window closes (NoteKeeper::mayClose); with the
// replies, the reply table's open and the list's first fill are theirs (unless the seams
// bring a fill), 新增 asks their editor, and the tick tries their table again.
struct Components {
    notes::NoteKeeper* notes = nullptr;
    replies::Replies* replies = nullptr;
    notes::NoteHistoryWindow* noteHistory = nullptr;
};

int runApplication(ui::WindowLayer& layer, tables::TableRegistry& tables, const std::string& runDir,
                   const CreationSeams& seams = {}, Components components = {});

}  // namespace veskaro::app
