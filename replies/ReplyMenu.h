// The reply list's context menu 回复 (发送, 编辑, 删除) and the deletion of a reply, which
// finds its record by the selected row's item value only.
//
// Threads: UI thread. Table sequences take the registry's turn.
#pragma once

#include "tables/TableRegistry.h"
#include "ui/DataError.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class ReplyMenu {
public:
    ReplyMenu(ui::WindowLayer& layer, tables::TableRegistry& tables, ui::ProcessEnder endProcess)
        : layer_(layer), tables_(tables), endProcess_(std::move(endProcess)) {}

    // A right click in the list: the menu at the cursor plus 3 pixels, when a row is selected.
    void show();
    // 删除: deletes the first record whose 编号 is the selected row's item value, then
    // purges the table, and says how it went. The list keeps the row until its next fill.
    void deleteReply();

private:
    int32_t selectedRow();

    ui::WindowLayer& layer_;
    tables::TableRegistry& tables_;
    ui::ProcessEnder endProcess_;
};

}  // namespace veskaro::replies
