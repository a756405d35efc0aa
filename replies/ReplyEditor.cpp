#include "replies/ReplyEditor.h"

#include <algorithm>
#include <cmath>

#include "app/TableTurn.h"
#include "app/forms/Forms.h"
#include "app/forms/Names.h"
#include "replies/ReplyTable.h"

namespace veskaro::replies {

namespace {

namespace names = app::names;
using tables::FieldValue;

constexpr const char* kChanged = "\xd0\xde\xb8\xc4\xb3\xc9\xb9\xa6" /* 修改成功 */;
constexpr const char* kChangeFailed = "\xd0\xde\xb8\xc4\xca\xa7\xb0\xdc" /* 修改失败 */;
constexpr const char* kAdded = "\xcc\xed\xbc\xd3\xb3\xc9\xb9\xa6" /* 添加成功 */;
constexpr const char* kAddFailed = "\xcc\xed\xbc\xd3\xca\xa7\xb0\xdc" /* 添加失败 */;

}  // namespace

void ReplyEditor::openForAdd(app::WindowLayer& layer) {
    // With no row selected the editor opens empty, ready to add.
    layer.set(names::kMainWindow, names::kReplyList, app::Property::SelectedRow, int32_t{-1});
    layer.load(app::replyEditorForm());
}

void ReplyEditor::openForEdit(app::WindowLayer& layer) { layer.load(app::replyEditorForm()); }

void ReplyEditor::prefill() {
    app::Value selected = layer_.get(names::kMainWindow, names::kReplyList, app::Property::SelectedRow);
    const int32_t row = std::holds_alternative<int32_t>(selected) ? std::get<int32_t>(selected) : -1;
    if (row < 0) return;
    const int32_t number = layer_.rowValue(names::kMainWindow, names::kReplyList, row);
    layer_.set(names::kReplyEditor, names::kEditorNumber, app::Property::Text, std::to_string(number));
    layer_.set(names::kReplyEditor, names::kEditorCategory, app::Property::Text,
               layer_.cell(names::kMainWindow, names::kReplyList, row, 1));
    layer_.set(names::kReplyEditor, names::kEditorBody, app::Property::Text,
               layer_.cell(names::kMainWindow, names::kReplyList, row, 2));
}

std::string ReplyEditor::boxText(const char* box) {
    app::Value v = layer_.get(names::kReplyEditor, box, app::Property::Text);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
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
    bool found = false, wrongKind = false, changed = false;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            tables_.goToFirst();
            found = tables_.find([&] {
                std::optional<bool> match = numberMatches(tables_.readField(kNumberField), number);
                if (!match) return wrongKind = true;
                return *match;
            });
            if (found && !wrongKind) {
                changed = tables_.modifyRecord({std::nullopt, FieldValue::text(category), FieldValue::text(body)});
            }
        }
    }
    if (wrongKind) return app::endWithWrongKind(layer_, endProcess_);
    if (!found) return layer_.messageBox(kNotFound, kTitle);
    layer_.messageBox(changed ? kChanged : kChangeFailed, kTitle);
}

std::optional<double> ReplyEditor::nextNumber() {
    double largest = std::max(0, tables_.recordCount());
    for (tables_.goToFirst(); !tables_.isAfterLast();) {
        FieldValue number = tables_.readField(kNumberField);
        if (!number.isNumeric()) return std::nullopt;
        const double value = number.kind() == tables::ValueKind::Int64 ? static_cast<double>(number.asInt())
                                                                        : number.asNumber();
        if (std::isfinite(value)) largest = std::max(largest, std::floor(value));
        if (!tables_.skip(1)) break;
    }
    return largest + 1;
}

void ReplyEditor::add(const std::string& category, const std::string& body) {
    bool added = false, wrongKind = false;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        if (tables_.select(kReplyAlias)) {
            tables_.goToFirst();
            std::optional<double> number = nextNumber();
            wrongKind = !number;
            if (number) {
                added = tables_.addRecord({FieldValue::real(*number), FieldValue::text(category), FieldValue::text(body)});
            }
        }
    }
    if (wrongKind) return app::endWithWrongKind(layer_, endProcess_);
    if (!added) return layer_.messageBox(kAddFailed, kTitle);
    layer_.messageBox(kAdded, kTitle);
    // Ready for the next reply of the same category.
    layer_.set(names::kReplyEditor, names::kEditorBody, app::Property::Text, std::string());
}

}  // namespace veskaro::replies
