/*
 * Lets an operator look through the kept versions of one contact's note and put one of them back.
 * Opening reads the versions first, then stores them with the contact and gives each list row its
 * version's index as the row value. A click, or the end of opening, turns the selected row back
 * into that index, which decides the text shown and whether restoring is enabled. Restoring passes
 * the text and the contact to a callback, whose outcome closes the window or brings up a message.
 */
#include "notes/history/NoteHistoryWindow.h"

#include <cstddef>

#include "ui/MessageTitle.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::notes {

namespace {

namespace names = ui::names;
constexpr const char* kWindow = names::kNoteHistoryWindow;
constexpr const char* kList = names::kNoteHistoryList;

constexpr const char* kReadFailed =
    "\xb6\xc1\xc8\xa1\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7\xca\xa7\xb0\xdc" /* 读取备注历史失败 */;
constexpr const char* kNoVersions =
    "\xc3\xbb\xd3\xd0\xb1\xa3\xb4\xe6\xb9\xfd\xb5\xc4\xb0\xe6\xb1\xbe" /* 没有保存过的版本 */;
constexpr const char* kReplaceAsk =
    "\xd3\xc3\xd5\xe2\xb8\xf6\xb0\xe6\xb1\xbe\xcc\xe6\xbb\xbb\xb5\xb1\xc7\xb0\xb1\xb8\xd7\xa2"
    "\xc2\xf0\xa3\xbf" /* 用这个版本替换当前备注吗？ */;
constexpr const char* kContactChanged =
    "\xc1\xc4\xcc\xec\xd2\xd1\xc7\xd0\xbb\xbb\xa3\xac\xce\xb4\xbb\xd6\xb8\xb4" /* 聊天已切换，未恢复 */
    ;
constexpr const char* kUnsaved =
    "\xb1\xb8\xd7\xa2\xce\xb4\xb1\xa3\xb4\xe6\xa3\xac\xce\xb4\xbb\xd6\xb8\xb4" /* 备注未保存，未恢复 */
    ;
// A version kept without its time or author (NoteHistory.h's keepEarlier).
constexpr const char* kEarlier = "\xb8\xfc\xd4\xe7" /* 更早 */;
constexpr const char* kNoName = "\xa1\xaa" /* — */;

// Versions appended by keepEarlier carry an empty time and author, so their cells would otherwise
// be blank.
std::string orElse(const std::string& text, const char* instead) {
    return text.empty() ? std::string(instead) : text;
}

}  // namespace

// The handlers capture this, so the object must outlive every event the layer can still deliver to
// them.
void NoteHistoryWindow::bindEvents() {
    using ui::Event;
    layer_.bind(names::kMainWindow, names::kNoteBox, Event::RightClick,
                [this] { layer_.popupMenuAtCursor(names::kMainWindow, names::kNoteMenu, 0, 0); });
    layer_.bind(names::kMainWindow, names::kNoteHistoryItem, Event::Chosen, [this] {
        if (openForShownContact_) openForShownContact_();
    });
    layer_.bind(kWindow, kList, Event::LeftClick, [this] { showSelected(); });
    layer_.bind(kWindow, names::kNoteHistoryRestore, Event::Clicked, [this] { restoreShown(); });
    layer_.bind(kWindow, names::kNoteHistoryClose, Event::Clicked,
                [this] { layer_.close(kWindow); });
}

void NoteHistoryWindow::open(const std::string& contact, const std::string& nickname) {
    std::optional<std::vector<NoteVersion>> versions = readVersions_(contact);
    if (!versions) {
        // A window still open for another contact would pass for this one's.
        layer_.close(kWindow);
        layer_.messageBox(kReadFailed, ui::kMessageTitle);
        return;
    }
    // contact_ and versions_ are replaced only after both the read and the load succeeded, so an
    // early return leaves the previous pair together.
    if (!layer_.load(ui::noteHistoryForm())) return;
    contact_ = contact;
    versions_ = std::move(*versions);
    const std::string named =
        nickname.empty() ? contact : nickname + "\xa3\xa8" /* （ */ + contact + "\xa3\xa9" /* ） */;
    layer_.set(kWindow, names::kNoteHistoryContact, ui::Property::Caption, named);
    layer_.clearRows(kWindow, kList);
    for (size_t i = 0; i < versions_.size(); ++i) {
        const NoteVersion& v = versions_[i];
        // The row value is the index into versions_, while the returned row number addresses the
        // cells; showSelected reads the value back through rowValue.
        const int32_t row = layer_.appendRow(kWindow, kList, int32_t(i));
        layer_.setCell(kWindow, kList, row, 0, orElse(v.savedAt, kEarlier));
        layer_.setCell(kWindow, kList, row, 1, orElse(v.author.operatorName, kNoName));
        layer_.setCell(kWindow, kList, row, 2, orElse(v.author.computer, kNoName));
    }
    // With three versions row 0, the newest, is selected; with none, -1 makes showSelected display
    // the no-versions text and disable restoring.
    layer_.set(kWindow, kList, ui::Property::SelectedRow, int32_t{versions_.empty() ? -1 : 0});
    showSelected();
}

// A click beside the rows selects none: then no text, and nothing to restore.
void NoteHistoryWindow::showSelected() {
    const int32_t row = layer_.integer(kWindow, kList, ui::Property::SelectedRow);
    shown_ = row < 0 ? -1 : layer_.rowValue(kWindow, kList, row);
    // An index past the end counts as no selection: with three versions, a row value of 3 becomes
    // -1, so versions_ is never read out of range.
    if (shown_ >= int32_t(versions_.size())) shown_ = -1;
    const std::string text = shown_ >= 0         ? versions_[size_t(shown_)].text
                             : versions_.empty() ? std::string(kNoVersions)
                                                 : std::string();
    layer_.set(kWindow, names::kNoteHistoryText, ui::Property::Text, text);
    layer_.set(kWindow, names::kNoteHistoryRestore, ui::Property::Disabled, shown_ < 0);
}

// What the operator saw when asked is restored, whatever runs while the question is open.
void NoteHistoryWindow::restoreShown() {
    if (shown_ < 0) return;
    // These must be copies: an open() run during the question replaces contact_ and versions_,
    // which would leave a reference to the old text dangling.
    const std::string contact = contact_;
    const std::string text = versions_[size_t(shown_)].text;
    if (!layer_.askYesNo(kReplaceAsk, ui::kMessageTitle)) return;
    const RestoreOutcome outcome = restore_(contact, text);
    if (outcome == RestoreOutcome::Started) return layer_.close(kWindow);
    layer_.messageBox(outcome == RestoreOutcome::ContactChanged ? kContactChanged : kUnsaved,
                      ui::kMessageTitle);
}

}  // namespace veskaro::notes
