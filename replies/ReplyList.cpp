#include "replies/ReplyList.h"

#include "app/TableTurn.h"
#include "app/forms/Names.h"
#include "platform/Cp936.h"
#include "replies/ReplyTable.h"

namespace veskaro::replies {

namespace {

namespace names = app::names;
constexpr const char* kTableFile = "\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4.edb" /* 常用回复.edb */;
constexpr const char* kOpenFailed = "\xb4\xf2\xbf\xaa\xb3\xa3\xd3\xc3\xbb\xd8\xb8\xb4\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开常用回复数据库失败 */;

std::string comboText(app::WindowLayer& layer) {
    app::Value v = layer.get(names::kMainWindow, names::kCategoryCombo, app::Property::Text);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

}  // namespace

bool ReplyList::openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                          const std::string& runDir, const std::function<void()>& fill) {
    if (tables.open(runDir + platform::kDirectorySeparator + kTableFile, kReplyAlias) != 1) {
        layer.messageBox(kOpenFailed, kTitle);
        return false;
    }
    if (fill) fill();
    return true;
}

void ReplyList::fill() {
    // Drawing waits until every row is in: a long list fills without flicker.
    layer_.holdRedraw(names::kMainWindow, names::kReplyList, true);
    layer_.clearRows(names::kMainWindow, names::kReplyList);
    bool sound;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        sound = fillRows();
    }
    layer_.holdRedraw(names::kMainWindow, names::kReplyList, false);
    if (!sound) app::endWithWrongKind(layer_, endProcess_);
}

bool ReplyList::fillRows() {
    // Without "reply" the current table would stay another one: list nothing then.
    if (!tables_.select(kReplyAlias)) return true;
    tables_.goToFirst();
    if (comboText(layer_).empty()) {
        while (!tables_.isAfterLast()) {
            if (!addRowForCurrent()) return false;
            if (!tables_.skip(1)) break;
        }
        return true;
    }
    for (;;) {
        bool wrongKind = false;
        bool found = tables_.find([&] {
            tables::FieldValue category = tables_.readField(kCategoryField);
            if (!category.isText()) return wrongKind = true;
            return category.asBytes() == comboText(layer_);
        });
        if (wrongKind) return false;
        if (!found) return true;
        if (!addRowForCurrent()) return false;
        if (!tables_.skip(1)) return true;
    }
}

bool ReplyList::addRowForCurrent() {
    std::optional<int32_t> value = itemValueOf(tables_.readField(kNumberField));
    tables::FieldValue category = tables_.readField(kCategoryField);
    tables::FieldValue body = tables_.readField(kBodyField);
    if (!value || !category.isText() || !body.isText()) return false;
    const int32_t row = layer_.appendRow(names::kMainWindow, names::kReplyList, *value);
    if (row < 0) return true;
    layer_.setCell(names::kMainWindow, names::kReplyList, row, 0, std::to_string(row + 1));
    layer_.setCell(names::kMainWindow, names::kReplyList, row, 1, category.asBytes());
    layer_.setCell(names::kMainWindow, names::kReplyList, row, 2, body.asBytes());
    return true;
}

void ReplyList::buildCategories() {
    bool sound;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        sound = collectCategories();
    }
    if (!sound) app::endWithWrongKind(layer_, endProcess_);
}

bool ReplyList::collectCategories() {
    const bool open = tables_.select(kReplyAlias);
    if (open) tables_.goToFirst();
    const std::string typed = comboText(layer_);
    layer_.clearEntries(names::kMainWindow, names::kCategoryCombo);
    layer_.addEntry(names::kMainWindow, names::kCategoryCombo, "");
    std::string seen;
    bool sound = true;
    while (open && !tables_.isAfterLast()) {
        tables::FieldValue category = tables_.readField(kCategoryField);
        if (!category.isText()) {
            sound = false;
            break;
        }
        if (!occursInSeenCategories(seen, category.asBytes())) {
            layer_.addEntry(names::kMainWindow, names::kCategoryCombo, category.asBytes());
            seen += ",";
            seen += category.asBytes();
        }
        if (!tables_.skip(1)) break;
    }
    layer_.set(names::kMainWindow, names::kCategoryCombo, app::Property::Text, typed);
    return sound;
}

bool occursInSeenCategories(std::string_view seen, std::string_view category) {
    if (category.empty()) return !seen.empty();
    for (size_t i = 0; i + category.size() <= seen.size();) {
        if (seen.compare(i, category.size(), category) == 0) return true;
        i += platform::isCp936LeadByte(static_cast<unsigned char>(seen[i])) ? 2 : 1;
    }
    return false;
}

}  // namespace veskaro::replies
