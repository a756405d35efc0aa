#include "replies/Replies.h"

#include "platform/Cp936.h"
#include "replies/ReplyTable.h"
#include "tables/Schema.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

// Windows names one file by any case of its ASCII letters; a CP936 character's trail
// byte is left as it is.
std::string foldedPath(std::string path) {
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (platform::isCp936LeadByte(c)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            path[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return path;
}

}  // namespace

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
    const std::string table =
        files_.fullPath(runDir + platform::kDirectorySeparator + tables::schema::kReplyFile);
    // A table the system cannot name is counted under the name as given.
    usesKey_ = foldedPath(table.empty() ? runDir : table);
    list.rankBy(uses, clock_, usesKey_);
    share.keepAt(runDir);
    share.keepCopyIn(userDir, usesKey_);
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
