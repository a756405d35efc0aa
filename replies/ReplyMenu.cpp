#include "replies/ReplyMenu.h"

#include "replies/ReplyTable.h"
#include "tables/CheckedReads.h"
#include "ui/MessageTitle.h"
#include "ui/TableTurn.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
constexpr const char* kDeleted = "\xc9\xbe\xb3\xfd\xb3\xc9\xb9\xa6" /* 删除成功 */;
constexpr const char* kDeleteFailed = "\xc9\xbe\xb3\xfd\xca\xa7\xb0\xdc" /* 删除失败 */;

}  // namespace

int32_t ReplyMenu::selectedRow() {
    return layer_.integer(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow);
}

void ReplyMenu::show() {
    if (selectedRow() < 0) return;
    layer_.popupMenuAtCursor(names::kMainWindow, names::kReplyMenu, 3, 3);
}

void ReplyMenu::deleteReply() {
    using tables::Found;
    Found found = Found::No;
    bool deleted = false;
    {
        ui::TableTurn turn = ui::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            tables_.goToFirst();
            // The selected row and its number are read anew for each record looked at.
            found = tables::findChecked(tables_, [&] {
                return matchesNumber(
                    tables_, layer_.rowValue(names::kMainWindow, names::kReplyList, selectedRow()));
            });
            if (found == Found::Yes) {
                deleted = tables_.deleteRecord();
                if (deleted) tables_.purgeDeleted();
            }
        }
    }
    if (found == Found::WrongKind) return ui::endWithWrongKind(layer_, endProcess_);
    // A search that a lock or read ended found nothing out: the record may well be there.
    if (found == Found::No) return layer_.messageBox(kNotFound, ui::kMessageTitle);
    layer_.messageBox(deleted ? kDeleted : kDeleteFailed, ui::kMessageTitle);
}

}  // namespace veskaro::replies
