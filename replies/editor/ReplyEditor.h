// The reply editor window 常用回复: adds a canned reply, or changes the category and
// body of the reply whose number 编辑框1 shows. Besides its boxes' texts it keeps the
// serial of the row it was made for, so a save changes that row's record even where
// numbers repeat; the record must still carry the number shown.
//
// A save runs off the UI thread and waits out another process's lock for a moment
// (tablework::TableWrites). Meanwhile 保存 is disabled, in this window and in one opened anew, and
// the boxes stay editable; closing the window does not stop the save, whose outcome
// still shows.
//
// Threads: UI thread, but for the tries of a save's table sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replies/ReplyTable.h"
#include "replies/list/ReplyList.h"
#include "tables/CheckedReads.h"
#include "tables/TableRegistry.h"
#include "tablework/DataError.h"
#include "tablework/TableWrites.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class ReplyEditor {
public:
    ReplyEditor(ui::WindowLayer& layer, tables::TableRegistry& tables, const ReplyList& list,
                tablework::TableWrites& writes, ui::ProcessEnder endProcess)
        : layer_(layer),
          tables_(tables),
          list_(list),
          writes_(writes),
          endProcess_(std::move(endProcess)) {}

    // 新增: clears the reply list's selection, then opens the editor window (or, when it is
    // open, brings it to the front with its boxes as they are).
    static void openForAdd(ui::WindowLayer& layer);
    // 编辑: opens the editor window, or brings it to the front; the selection stays.
    static void openForEdit(ui::WindowLayer& layer);
    // The same, as the operator's 新增 and 编辑 ask them: refused with a message while the
    // list shows the offline copy, where nothing can be changed.
    void requestAdd();
    void requestEdit();
    // When the window is made: the selected row's number, category and body, and the
    // row's record. 保存 starts disabled while an earlier save is still under way.
    void prefill();
    // 保存: changes the record the window was made for, or adds one, and says how it went;
    // while the list shows the offline copy, says it cannot and writes nothing.
    void save();

private:
    // An add in the making: the reply is stored once, then its number is looked at until
    // no older record has it.
    struct Addition {
        std::string category, body;
        tables::Found scanned = tables::Found::Yes;
        bool added = false;
        int32_t index = -1;  // where the add stored it
        int32_t serial = 0;  // its serial, once a walk has seen it
        double number = 0;   // its number as stored
    };

    void change(int32_t number, const std::string& category, const std::string& body);
    void add(const std::string& category, const std::string& body);
    tables::Try tryAdd(Addition& a);
    // Two processes that add at once may both take one number: the later record (the
    // larger serial) takes the next free one instead. Again after a renumbering, so that
    // the number is looked at once more.
    tables::Try settleNumber(Addition& a);
    // The number a new reply takes, given those stored; nullopt when none fits.
    static std::optional<double> newNumber(const std::vector<StoredNumber>& stored);
    void reportAdd(const Addition& a, uint64_t window);
    // The save is over: 保存 of the open editor can be used again.
    void saveDone();
    std::string boxText(const char* box);

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    const ReplyList& list_;
    tablework::TableWrites& writes_;
    ui::ProcessEnder endProcess_;
    int32_t rowSerial_ = 0;     // the serial of the row the window was made for; 0 for none
    bool saving_ = false;       // a save is under way (its tries or its message)
    uint64_t windowsMade_ = 0;  // editor windows made so far: tells the one that saved
};

}  // namespace veskaro::replies
