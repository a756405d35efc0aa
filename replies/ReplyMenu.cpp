#include "replies/ReplyMenu.h"

#include "app/TableTurn.h"
#include "app/forms/Names.h"
#include "replies/ReplyTable.h"

namespace veskaro::replies {

namespace {

namespace names = app::names;
constexpr const char* kDeleted = "\xc9\xbe\xb3\xfd\xb3\xc9\xb9\xa6" /* 删除成功 */;
constexpr const char* kDeleteFailed = "\xc9\xbe\xb3\xfd\xca\xa7\xb0\xdc" /* 删除失败 */;

}  // namespace

int32_t ReplyMenu::selectedRow() {
    app::Value v = layer_.get(names::kMainWindow, names::kReplyList, app::Property::SelectedRow);
    return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -1;
}

void ReplyMenu::show() {
    if (selectedRow() < 0) return;
    layer_.popupMenuAtCursor(names::kMainWindow, names::kReplyMenu, 3, 3);
}

void ReplyMenu::deleteReply() {
    bool found = false, wrongKind = false, deleted = false;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            tables_.goToFirst();
            found = tables_.find([&] {
                const int32_t wanted = layer_.rowValue(names::kMainWindow, names::kReplyList, selectedRow());
                std::optional<bool> match = numberMatches(tables_.readField(kNumberField), wanted);
                if (!match) return wrongKind = true;
                return *match;
            });
            if (found && !wrongKind) {
                deleted = tables_.deleteRecord();
                if (deleted) tables_.purgeDeleted();
            }
        }
    }
    if (wrongKind) return app::endWithWrongKind(layer_, endProcess_);
    if (!found) return layer_.messageBox(kNotFound, kTitle);
    layer_.messageBox(deleted ? kDeleted : kDeleteFailed, kTitle);
}

}  // namespace veskaro::replies
