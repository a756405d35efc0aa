#include "replies/Replies.h"

#include "replies/ReplyTable.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

void Replies::bindEvents(ui::WindowLayer& layer) {
    namespace names = ui::names;
    using ui::Event;
    layer.bind(names::kMainWindow, names::kRefreshButton, Event::Clicked,
               [this] { share.refresh(); });
    layer.bind(names::kMainWindow, names::kCategoryCombo, Event::ListItemSelected,
               [this] { share.refresh(); });
    layer.bind(names::kMainWindow, names::kCategoryCombo, Event::ListWillPopUp,
               [this] { list.buildCategories(); });
    layer.bind(names::kMainWindow, names::kReplyList, Event::LeftClick,
               [this] { pasteSelected(false); });
    layer.bind(names::kMainWindow, names::kReplyList, Event::RightClick, [this] { menu.show(); });
    layer.bind(names::kMainWindow, names::kSendItem, Event::Chosen,
               [this] { pasteSelected(true); });
    layer.bind(names::kMainWindow, names::kEditItem, Event::Chosen,
               [this] { editor.requestEdit(); });
    layer.bind(names::kMainWindow, names::kDeleteItem, Event::Chosen,
               [this] { menu.deleteReply(); });
    layer.bind(names::kReplyEditor, {}, Event::Created, [this] { editor.prefill(); });
    layer.bind(names::kReplyEditor, names::kEditorSave, Event::Clicked, [this] { editor.save(); });
    layer.bind(names::kReplyEditor, names::kEditorInsertPicture, Event::Clicked,
               [this] { pictures.insert(); });
    search.bindEvents();
    settings.bindEvents();
    data.bindEvents();
}

void Replies::pasteSelected(bool pressEnter) {
    const ShownRow row = list.selected();
    sender.send(row.body, pressEnter, row.serial);
}

void Replies::keepPicturesIn(const std::string& folder, const PictureLoader& load) {
    sender.takePicturesFrom(folder, load);
    pictures.keepPicturesIn(folder,
                            [load](std::string_view path) { return load(path).has_value(); });
}

void Replies::keepUses(const std::string& runDir, const std::optional<std::string>& userDir) {
    usesKey_ = replyUseKey(files_, clock_, runDir);
    list.rankBy(uses, clock_, usesKey_);
    share.keepAt(runDir);
    share.keepCopyIn(userDir, replyPathKey(files_, runDir));
    // Unreadable counts start empty: the matches keep table order until uses come.
    if (userDir) uses.load(*userDir);
    userDir_ = userDir;
    data.keepDataIn(runDir);
    settings.keepIn(userDir);
    sender.readOperatorNameWith([this] { return settings::operatorNameIn(files_, userDir_); });
    sender.onPasted(
        [this](int32_t serial) { uses.recordUse(usesKey_, serial, clock_.wallSeconds()); });
}

void Replies::registerHotKey() {
    hotKey.start(settings::chooseHotKey(settings::readOperatorSettings(files_, userDir_)));
}

}  // namespace veskaro::replies
