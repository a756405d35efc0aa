#include "app/Startup.h"

#include <cstdlib>

#include "notes/NoteKeeper.h"
#include "replies/editor/ReplyEditor.h"
#include "replies/list/ReplyList.h"
#include "ui/MessageTitle.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::app {

namespace {

constexpr const char* kMainWindowFailed =
    "\xb4\xb4\xbd\xa8\xd6\xf7\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc" /* 创建主窗口失败 */;

}  // namespace

void runCreationHandler(ui::WindowLayer& layer, tables::TableRegistry& tables,
                        const std::string& runDir, const CreationSeams& seams) {
    if (seams.resolveProbe) seams.resolveProbe();
    notes::NoteKeeper::openTable(layer, tables, runDir);
    if (seams.openNoteHistory) seams.openNoteHistory();
    if (seams.openReplyTable) {
        seams.openReplyTable();
    } else {
        replies::ReplyList::openTable(layer, tables, runDir, seams.fillReplyList);
    }
    if (seams.tick) seams.tick();
}

int runApplication(ui::WindowLayer& layer, tables::TableRegistry& tables, const std::string& runDir,
                   const CreationSeams& givenSeams, Components components) {
    notes::NoteKeeper* notes = components.notes;
    CreationSeams seams = givenSeams;
    replies::Replies* replies = components.replies;
    if (notes) notes->bindEvents();
    if (components.noteHistory) components.noteHistory->bindEvents();
    if (replies) {
        replies->bindEvents(layer);
        if (!seams.fillReplyList && !seams.openReplyTable)
            seams.openReplyTable = [replies] { replies->share.openAtStart(); };
        replies->keepUses(runDir, seams.userDirectory ? seams.userDirectory() : std::nullopt);
        seams.tick = [tick = std::move(seams.tick), replies] {
            if (tick) tick();
            replies->share.tick();
        };
    }
    layer.bind(ui::names::kMainWindow, {}, ui::Event::Created, [&layer, &tables, runDir, seams] {
        runCreationHandler(layer, tables, runDir, seams);
    });
    // A paste in progress is wound up before the main window closes, so that the
    // operator's clipboard is back. A note typed and not yet saved is saved then; one
    // that cannot be keeps the window open unless the operator lets it go.
    if (notes || replies) {
        layer.guardClose(ui::names::kMainWindow, [notes, replies] {
            if (replies) replies->sender.windUp();
            return notes ? notes->mayClose() : true;
        });
    }
    // Closing the main window ends the process at once.
    layer.bind(ui::names::kMainWindow, {}, ui::Event::WillBeDestroyed, [seams] {
        if (seams.endProcess) {
            seams.endProcess(0);
        } else {
            std::exit(0);
        }
    });
    // The tracker's clock: every 500 ms on the UI thread.
    if (seams.tick)
        layer.bind(ui::names::kMainWindow, ui::names::kTimer, ui::Event::Periodic, seams.tick);
    layer.bind(ui::names::kMainWindow, ui::names::kAddButton, ui::Event::Clicked,
               [&layer, replies] {
                   if (replies) {
                       replies->editor.requestAdd();
                   } else {
                       replies::ReplyEditor::openForAdd(layer);
                   }
               });
    if (!layer.load(ui::mainWindowForm())) {
        layer.messageBox(kMainWindowFailed, ui::kMessageTitle);
        return -1;
    }
    if (replies) {
        replies->registerHotKey();
    }
    return layer.run();
}

}  // namespace veskaro::app
