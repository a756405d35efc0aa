// The reply list's context menu 回复 (发送, 编辑, 删除) and the deletion of a reply: the
// record of the row the operator chose, found by the row's serial and still carrying
// the row's number. A delete marks the record and then purges the table; another
// process's byte lock may refuse the purge, which leaves the record marked: every reply
// component passes over it, and the next delete or start-up purges it.
//
// The delete runs off the UI thread and waits out another process's lock for a moment
// (tablework::TableWrites); the list and the window stay live meanwhile, and its message comes when
// it is done.
//
// Threads: UI thread, but for the tries of a delete's table sequence.
#pragma once

#include "replies/list/ReplyList.h"
#include "tables/TableRegistry.h"
#include "tablework/DataError.h"
#include "tablework/TableWrites.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class ReplyMenu {
public:
    ReplyMenu(ui::WindowLayer& layer, tables::TableRegistry& tables, const ReplyList& list,
              tablework::TableWrites& writes, ui::ProcessEnder endProcess)
        : layer_(layer),
          tables_(tables),
          list_(list),
          writes_(writes),
          endProcess_(std::move(endProcess)) {}

    // A right click in the list: the menu at the cursor plus 3 pixels, when a row is selected.
    void show();
    // 删除: deletes the selected row's record, then purges the table, and says how it
    // went. The list keeps the row until its next fill. While the list shows the offline
    // copy, says it cannot and writes nothing.
    void deleteReply();

private:
    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    const ReplyList& list_;
    tablework::TableWrites& writes_;
    ui::ProcessEnder endProcess_;
};

}  // namespace veskaro::replies
