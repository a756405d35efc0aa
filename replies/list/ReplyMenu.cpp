#include "replies/list/ReplyMenu.h"

#include <memory>

#include "replies/ReplyTable.h"
#include "tables/CheckedReads.h"
#include "ui/MessageTitle.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using tables::Found;
constexpr const char* kDeleted = "\xc9\xbe\xb3\xfd\xb3\xc9\xb9\xa6" /* 删除成功 */;
constexpr const char* kDeleteFailed = "\xc9\xbe\xb3\xfd\xca\xa7\xb0\xdc" /* 删除失败 */;

}  // namespace

void ReplyMenu::show() {
    if (list_.selectedRow() < 0) return;
    layer_.popupMenuAtCursor(names::kMainWindow, names::kReplyMenu, 3, 3);
}

void ReplyMenu::deleteReply() {
    if (list_.showsCopy()) return layer_.messageBox(kCopyIsReadOnly, ui::kMessageTitle);
    struct Outcome {
        Found found = Found::No;
        bool deleted = false;
    };
    // The row is read once, now: the operator may pick another row during the wait.
    const ShownRow row = list_.selected();
    const int32_t number = row.number;
    const int32_t serial = row.serial;
    auto outcome = std::make_shared<Outcome>();
    writes_.run(
        [this, outcome, serial, number] {
            *outcome = {};
            if (!tables_.select(kReplyAlias)) return tables::Try::Done;
            tables_.goToFirst();
            outcome->found =
                tables::findChecked(tables_, [&] { return isRowsRecord(tables_, serial, number); });
            if (outcome->found == Found::Failed) return tables::againWhenLocked();
            if (outcome->found != Found::Yes) return tables::Try::Done;
            outcome->deleted = tables_.deleteRecord();
            if (!outcome->deleted) return tables::againWhenLocked();
            // Once marked the reply is gone for the operator; a purge that another
            // process's lock refuses now is tried again by the next delete or start-up.
            tables_.purgeDeleted();
            return tables::Try::Done;
        },
        [this, outcome] {
            if (outcome->found == Found::WrongKind)
                return tablework::endWithWrongKind(layer_, endProcess_);
            // A search that a lock or read ended found nothing out: the record may well
            // be there, so this is a failed delete, not a missing record.
            if (outcome->found == Found::No) return layer_.messageBox(kNotFound, ui::kMessageTitle);
            layer_.messageBox(outcome->deleted ? kDeleted : kDeleteFailed, ui::kMessageTitle);
        });
}

}  // namespace veskaro::replies
