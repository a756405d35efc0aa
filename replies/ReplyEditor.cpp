#include "replies/ReplyEditor.h"

#include "app/forms/Forms.h"
#include "app/forms/Names.h"

namespace veskaro::replies {

void ReplyEditor::openForAdd(app::WindowLayer& layer) {
    // With no row selected the editor opens empty, ready to add.
    layer.set(app::names::kMainWindow, app::names::kReplyList, app::Property::SelectedRow,
              int32_t{-1});
    layer.load(app::replyEditorForm());
}

}  // namespace veskaro::replies
