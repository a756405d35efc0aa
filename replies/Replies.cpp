#include "replies/Replies.h"

#include "replies/SearchHotKey.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

void Replies::bindEvents(ui::WindowLayer& layer) {
    namespace names = ui::names;
    using ui::Event;
    layer.bind(names::kMainWindow, names::kRefreshButton, Event::Clicked, [this] { list.fill(); });
    layer.bind(names::kMainWindow, names::kCategoryCombo, Event::ListItemSelected,
               [this] { list.fill(); });
    layer.bind(names::kMainWindow, names::kCategoryCombo, Event::ListWillPopUp,
               [this] { list.buildCategories(); });
    layer.bind(names::kMainWindow, names::kReplyList, Event::LeftClick,
               [this] { sender.sendSelected(false); });
    layer.bind(names::kMainWindow, names::kReplyList, Event::RightClick, [this] { menu.show(); });
    layer.bind(names::kMainWindow, names::kSendItem, Event::Chosen,
               [this] { sender.sendSelected(true); });
    layer.bind(names::kMainWindow, names::kEditItem, Event::Chosen,
               [&layer] { ReplyEditor::openForEdit(layer); });
    layer.bind(names::kMainWindow, names::kDeleteItem, Event::Chosen,
               [this] { menu.deleteReply(); });
    layer.bind(names::kReplyEditor, {}, Event::Created, [this] { editor.prefill(); });
    layer.bind(names::kReplyEditor, names::kEditorSave, Event::Clicked, [this] { editor.save(); });
    search.bindEvents();
}

void Replies::registerHotKey(ui::WindowLayer& layer, const std::optional<std::string>& settings) {
    registerSearchHotKey(layer, settings, [this] { search.summon(); });
}

}  // namespace veskaro::replies
