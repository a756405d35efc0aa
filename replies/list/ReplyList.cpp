#include "replies/list/ReplyList.h"

#include <unordered_set>

#include "platform/Cp936.h"
#include "replies/ReplyTable.h"
#include "tables/CheckedReads.h"
#include "tables/Failure.h"
#include "tables/Schema.h"
#include "tablework/TableDamage.h"
#include "tablework/TableTurn.h"
#include "ui/MessageTitle.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using tables::schema::kReplyFile;
constexpr const char* kListFailed =
    "\xb6\xc1\xc8\xa1\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xca\xa7\xb0\xdc" /* 读取常用回复失败 */;
// "有 N 条回复损坏，未显示；可用 edbtool check 修复", around N.
constexpr const char* kDamagedBefore = "\xd3\xd0 " /* 有 */;
constexpr const char* kDamagedAfter =
    " \xcc\xf5\xbb\xd8\xb8\xb4\xcb\xf0\xbb\xb5\xa3\xac\xce\xb4\xcf\xd4\xca\xbe\xa3\xbb"
    "\xbf\xc9\xd3\xc3 edbtool check \xd0\xde\xb8\xb4" /* 条回复损坏，未显示；可用 edbtool check 修复 */
    ;
constexpr const char* kOpenFailed =
    "\xb4\xf2\xbf\xaa\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开常用回复数据库失败 */
    ;

std::string comboText(ui::WindowLayer& layer) {
    return layer.text(names::kMainWindow, names::kCategoryCombo, ui::Property::Text);
}

}  // namespace

bool ReplyList::openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir, const std::function<void()>& fill) {
    int opened;
    {
        // A note load started by a tick under a start-up message box may be using the
        // registry that this open grows.
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer, tables);
        opened = tables.open(runDir + platform::kDirectorySeparator + kReplyFile, kReplyAlias);
        // A delete whose purge another process's lock refused left its record marked;
        // the table may be free now. Nothing depends on it: every read skips marked
        // records, and the next delete tries again.
        if (opened == 1) tables.purgeDeleted();
    }
    if (opened != 1) {
        layer.messageBox(kOpenFailed, ui::kMessageTitle);
        return false;
    }
    if (fill) fill();
    return true;
}

ReplyList::Filled ReplyList::fill() {
    if (copy_) {
        showCopyRows();
        return Filled::FromCopy;
    }
    std::vector<ReplyRow> rows;
    // As many as last time, most likely: the rows are not moved as they come.
    if (snapshot_) rows.reserve(snapshot_->size());
    int32_t damaged = 0;
    tables::Found outcome;
    tables::Failure failure = tables::Failure::None;
    bool whole = false;
    {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        whole = comboText(layer_).empty();
        outcome = collectRows(rows, damaged);
        failure = tables::lastFailure().code;
    }
    if (outcome == tables::Found::WrongKind) {
        tablework::endWithWrongKind(layer_, endProcess_);
        return Filled::Ended;
    }
    if (outcome == tables::Found::Failed) {
        // The rows of the last fill stay: a list cut short by a lock would look whole.
        if (tablework::isTableAway(failure)) return Filled::Away;
        layer_.messageBox(kListFailed, ui::kMessageTitle);
        return Filled::Kept;
    }
    lastFillWhole_ = whole;
    showSnapshot(std::move(rows));
    // Once per fill, after the sound rows are in.
    if (damaged > 0) {
        layer_.messageBox(kDamagedBefore + std::to_string(damaged) + kDamagedAfter,
                          ui::kMessageTitle);
    }
    return Filled::Rows;
}

void ReplyList::showSnapshot(std::vector<ReplyRow> rows) {
    snapshot_ = std::make_shared<const ReplySnapshot>(std::move(rows));
    search_.load(*snapshot_, tableKey_);
    showSearch(query_);
}

void ReplyList::showCopy(std::shared_ptr<const ReplySnapshot> copy) {
    copy_ = copy ? std::move(copy) : std::make_shared<const ReplySnapshot>();
    showCopyRows();
}

void ReplyList::leaveCopy() { copy_.reset(); }

void ReplyList::showCopyRows() {
    const std::string category = comboText(layer_);
    std::vector<ReplyRow> rows;
    for (const ReplyRow& r : *copy_) {
        if (category.empty() || r.category == category) rows.push_back(r);
    }
    lastFillWhole_ = false;  // the copy's rows are not the table's
    showSnapshot(std::move(rows));
}

void ReplyList::showSearch(std::string query) {
    query_ = std::move(query);
    std::vector<int32_t> shown =
        search_.find(query_, uses_ && clock_ ? uses_->scoresOf(tableKey_, clock_->wallSeconds())
                                             : std::vector<SerialScore>{});
    layer_.showRows(names::kMainWindow, names::kReplyList,
                    std::make_shared<const ShownReplies>(snapshot_, std::move(shown)));
}

int32_t ReplyList::shownRows() const {
    return layer_.rowCount(names::kMainWindow, names::kReplyList);
}

int32_t ReplyList::selectedRow() const {
    return layer_.integer(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow);
}

ShownRow ReplyList::row(int32_t position) const {
    const auto cell = [&](int32_t column) {
        return layer_.cell(names::kMainWindow, names::kReplyList, position, column);
    };
    return {layer_.rowValue(names::kMainWindow, names::kReplyList, position),
            layer_.rowKey(names::kMainWindow, names::kReplyList, position),
            cell(ShownReplies::kCategoryColumn), cell(ShownReplies::kBodyColumn)};
}

void ReplyList::select(int32_t position) {
    layer_.set(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow, position);
}

void ReplyList::selectNone(ui::WindowLayer& layer) {
    layer.set(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow, int32_t{-1});
}

void ReplyList::rankBy(const ReplyUses& uses, platform::Clock& clock, std::string tableKey) {
    uses_ = &uses;
    clock_ = &clock;
    tableKey_ = std::move(tableKey);
}

tables::Found ReplyList::collectRows(std::vector<ReplyRow>& rows, int32_t& damaged) {
    using tables::Found;
    // Without "reply" the current table would stay another one: list nothing then.
    if (!tables_.select(kReplyAlias)) return Found::Yes;
    tables_.goToFirst();
    // Under a filter, its text is read anew for each record looked at.
    const bool filtered = !comboText(layer_).empty();
    return walkPastDamage(
        tables_,
        [&] {
            std::optional<int32_t> serial = tables_.readSerial();
            if (!serial) return Found::Failed;
            if (*serial < 0) return Found::Yes;  // marked deleted: gone for the operator
            if (!filtered) return readCurrentRow(*serial, std::nullopt, rows, damaged);
            std::optional<tables::FieldValue> category =
                tables::readFieldChecked(tables_, kCategoryField);
            if (!category) return passOverDamage(damaged);
            if (!category->isText()) return Found::WrongKind;
            if (category->asBytes() != comboText(layer_)) return Found::Yes;
            return readCurrentRow(*serial, std::move(category), rows, damaged);
        },
        damaged);
}

tables::Found ReplyList::passOverDamage(int32_t& damaged) {
    if (!tablework::isTableDamage(tables::lastFailure().code)) return tables::Found::Failed;
    ++damaged;
    return tables::Found::Yes;
}

tables::Found ReplyList::readCurrentRow(int32_t serial, std::optional<tables::FieldValue> category,
                                        std::vector<ReplyRow>& rows, int32_t& damaged) {
    using tables::Found;
    // Each failed read is judged at once, by its own reason.
    std::optional<tables::FieldValue> number = tables::readFieldChecked(tables_, kNumberField);
    if (!number) return passOverDamage(damaged);
    if (!category) category = tables::readFieldChecked(tables_, kCategoryField);
    if (!category) return passOverDamage(damaged);
    std::optional<tables::FieldValue> body = tables::readFieldChecked(tables_, kBodyField);
    if (!body) return passOverDamage(damaged);
    std::optional<int32_t> value = itemValueOf(*number);
    if (!value || !category->isText() || !body->isText()) return Found::WrongKind;
    rows.push_back(
        {*value, serial, std::move(*category).takeBytes(), std::move(*body).takeBytes()});
    return Found::Yes;
}

void ReplyList::buildCategories() {
    std::vector<std::string> categories;
    tables::Found outcome = tables::Found::Yes;
    if (copy_) {
        std::unordered_set<std::string> seen{std::string()};
        for (const ReplyRow& r : *copy_) {
            if (seen.insert(r.category).second) categories.push_back(r.category);
        }
    } else {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        outcome = collectCategories(categories);
    }
    // A damaged category is left out; the fill tells of damaged replies.
    if (outcome == tables::Found::WrongKind)
        return tablework::endWithWrongKind(layer_, endProcess_);
    // A walk that failed leaves the entries as they were rather than a short list.
    if (outcome == tables::Found::Failed) return;
    const std::string typed = comboText(layer_);
    layer_.clearEntries(names::kMainWindow, names::kCategoryCombo);
    layer_.addEntry(names::kMainWindow, names::kCategoryCombo, "");
    for (const std::string& c : categories)
        layer_.addEntry(names::kMainWindow, names::kCategoryCombo, c);
    layer_.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text, typed);
}

tables::Found ReplyList::collectCategories(std::vector<std::string>& categories) {
    using tables::Found;
    if (!tables_.select(kReplyAlias)) return Found::Yes;
    tables_.goToFirst();
    // The leading empty entry stands for the empty category.
    std::unordered_set<std::string> seen{std::string()};
    int32_t damaged = 0;
    return walkPastDamage(
        tables_,
        [&] {
            std::optional<int32_t> serial = tables_.readSerial();
            if (!serial) return Found::Failed;
            if (*serial < 0) return Found::Yes;  // marked deleted: no category of the operator's
            std::optional<tables::FieldValue> category =
                tables::readFieldChecked(tables_, kCategoryField);
            if (!category) return passOverDamage(damaged);
            if (!category->isText()) return Found::WrongKind;
            // Whole texts: 售后 after 售后服务 is a category of its own.
            if (seen.insert(category->asBytes()).second) categories.push_back(category->asBytes());
            return Found::Yes;
        },
        damaged);
}

}  // namespace veskaro::replies
