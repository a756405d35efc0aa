#include "replies/ReplyEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "replies/ReplyTable.h"
#include "tables/CheckedReads.h"
#include "ui/MessageTitle.h"
#include "ui/TableTurn.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using tables::FieldValue;

constexpr const char* kChanged = "\xd0\xde\xb8\xc4\xb3\xc9\xb9\xa6" /* 修改成功 */;
constexpr const char* kChangeFailed = "\xd0\xde\xb8\xc4\xca\xa7\xb0\xdc" /* 修改失败 */;
constexpr const char* kAdded = "\xcc\xed\xbc\xd3\xb3\xc9\xb9\xa6" /* 添加成功 */;
constexpr const char* kAddFailed = "\xcc\xed\xbc\xd3\xca\xa7\xb0\xdc" /* 添加失败 */;

}  // namespace

void ReplyEditor::openForAdd(ui::WindowLayer& layer) {
    // With no row selected the editor opens empty, ready to add.
    layer.set(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow, int32_t{-1});
    layer.load(ui::replyEditorForm());
}

void ReplyEditor::openForEdit(ui::WindowLayer& layer) { layer.load(ui::replyEditorForm()); }

void ReplyEditor::prefill() {
    const int32_t row =
        layer_.integer(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow);
    if (row < 0) return;
    const int32_t number = layer_.rowValue(names::kMainWindow, names::kReplyList, row);
    layer_.set(names::kReplyEditor, names::kEditorNumber, ui::Property::Text,
               std::to_string(number));
    layer_.set(names::kReplyEditor, names::kEditorCategory, ui::Property::Text,
               layer_.cell(names::kMainWindow, names::kReplyList, row, 1));
    layer_.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text,
               layer_.cell(names::kMainWindow, names::kReplyList, row, 2));
}

std::string ReplyEditor::boxText(const char* box) {
    return layer_.text(names::kReplyEditor, box, ui::Property::Text);
}

void ReplyEditor::save() {
    const std::string numberText = boxText(names::kEditorNumber);
    const std::string category = boxText(names::kEditorCategory);
    const std::string body = boxText(names::kEditorBody);
    if (numberText.empty()) {
        add(category, body);
    } else {
        change(parseNumberText(numberText), category, body);
    }
}

void ReplyEditor::change(int32_t number, const std::string& category, const std::string& body) {
    using tables::Found;
    Found found = Found::No;
    bool changed = false;
    {
        ui::TableTurn turn = ui::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            tables_.goToFirst();
            found = tables::findChecked(tables_, [&] { return matchesNumber(tables_, number); });
            if (found == Found::Yes) {
                changed = tables_.modifyRecord(
                    {std::nullopt, FieldValue::text(category), FieldValue::text(body)});
            }
        }
    }
    if (found == Found::WrongKind) return ui::endWithWrongKind(layer_, endProcess_);
    // A search that a lock or read ended found nothing out: the record may well be there.
    if (found == Found::No) return layer_.messageBox(kNotFound, ui::kMessageTitle);
    layer_.messageBox(changed ? kChanged : kChangeFailed, ui::kMessageTitle);
}

tables::Found ReplyEditor::nextNumber(std::optional<double>& number) {
    using tables::Found;
    std::vector<FieldValue> stored;
    tables_.goToFirst();
    const Found walked = tables::walkChecked(tables_, [&] {
        std::optional<FieldValue> value = tables::readFieldChecked(tables_, kNumberField);
        if (!value) return Found::Failed;
        if (!value->isNumeric()) return Found::WrongKind;
        stored.push_back(*value);
        return Found::Yes;
    });
    if (walked != Found::Yes) return walked;
    std::optional<int64_t> next = nextReplyNumber(stored);
    if (next) number = static_cast<double>(*next);
    return Found::Yes;
}

void ReplyEditor::add(const std::string& category, const std::string& body) {
    bool added = false;
    tables::Found scanned = tables::Found::Yes;
    {
        ui::TableTurn turn = ui::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            std::optional<double> number;
            scanned = nextNumber(number);
            // Never numbered from a walk that failed: it may have missed the largest.
            if (scanned == tables::Found::Yes && number) {
                added = tables_.addRecord({FieldValue::real(*number), FieldValue::text(category),
                                           FieldValue::text(body)});
            }
        }
    }
    if (scanned == tables::Found::WrongKind) return ui::endWithWrongKind(layer_, endProcess_);
    if (!added) return layer_.messageBox(kAddFailed, ui::kMessageTitle);
    layer_.messageBox(kAdded, ui::kMessageTitle);
    // Ready for the next reply of the same category.
    layer_.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text, std::string());
}

}  // namespace veskaro::replies
