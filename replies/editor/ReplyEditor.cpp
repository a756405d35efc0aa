#include "replies/editor/ReplyEditor.h"

#include "ui/MessageTitle.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using tables::FieldValue;
using tables::Found;

constexpr const char* kChanged = "\xd0\xde\xb8\xc4\xb3\xc9\xb9\xa6" /* 修改成功 */;
constexpr const char* kChangeFailed = "\xd0\xde\xb8\xc4\xca\xa7\xb0\xdc" /* 修改失败 */;
constexpr const char* kAdded = "\xcc\xed\xbc\xd3\xb3\xc9\xb9\xa6" /* 添加成功 */;
constexpr const char* kAddFailed = "\xcc\xed\xbc\xd3\xca\xa7\xb0\xdc" /* 添加失败 */;

bool sameNumber(const FieldValue& stored, double number) {
    return numberMatches(stored, number).value_or(false);
}

}  // namespace

void ReplyEditor::openForAdd(ui::WindowLayer& layer) {
    // With no row selected the editor opens empty, ready to add.
    ReplyList::selectNone(layer);
    layer.load(ui::replyEditorForm());
}

void ReplyEditor::openForEdit(ui::WindowLayer& layer) { layer.load(ui::replyEditorForm()); }

void ReplyEditor::requestAdd() {
    if (list_.showsCopy()) return layer_.messageBox(kCopyIsReadOnly, ui::kMessageTitle);
    openForAdd(layer_);
}

void ReplyEditor::requestEdit() {
    if (list_.showsCopy()) return layer_.messageBox(kCopyIsReadOnly, ui::kMessageTitle);
    openForEdit(layer_);
}

void ReplyEditor::prefill() {
    ++windowsMade_;
    rowSerial_ = 0;
    if (saving_) layer_.set(names::kReplyEditor, names::kEditorSave, ui::Property::Disabled, true);
    if (list_.selectedRow() < 0) return;
    const ShownRow row = list_.selected();
    rowSerial_ = row.serial;
    layer_.set(names::kReplyEditor, names::kEditorNumber, ui::Property::Text,
               std::to_string(row.number));
    layer_.set(names::kReplyEditor, names::kEditorCategory, ui::Property::Text, row.category);
    layer_.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text, row.body);
}

std::string ReplyEditor::boxText(const char* box) {
    return layer_.text(names::kReplyEditor, box, ui::Property::Text);
}

void ReplyEditor::save() {
    // One save at a time: 保存 is disabled until the outcome has been shown.
    if (saving_) return;
    // Opened while the table was there; it went away since.
    if (list_.showsCopy()) return layer_.messageBox(kCopyIsReadOnly, ui::kMessageTitle);
    const std::string numberText = boxText(names::kEditorNumber);
    const std::string category = boxText(names::kEditorCategory);
    const std::string body = boxText(names::kEditorBody);
    saving_ = true;
    layer_.set(names::kReplyEditor, names::kEditorSave, ui::Property::Disabled, true);
    if (numberText.empty()) {
        add(category, body);
    } else {
        change(parseNumberText(numberText), category, body);
    }
}

void ReplyEditor::saveDone() {
    saving_ = false;
    layer_.set(names::kReplyEditor, names::kEditorSave, ui::Property::Disabled, false);
}

void ReplyEditor::change(int32_t number, const std::string& category, const std::string& body) {
    struct Outcome {
        Found found = Found::No;
        bool changed = false;
    };
    auto outcome = std::make_shared<Outcome>();
    const int32_t serial = rowSerial_;
    writes_.run(
        [this, outcome, serial, number, category, body] {
            *outcome = {};
            if (!tables_.select(kReplyAlias)) return tables::Try::Done;
            tables_.goToFirst();
            outcome->found =
                tables::findChecked(tables_, [&] { return isRowsRecord(tables_, serial, number); });
            if (outcome->found == Found::Failed) return tables::againWhenLocked();
            if (outcome->found != Found::Yes) return tables::Try::Done;
            outcome->changed = tables_.modifyRecord(
                {std::nullopt, FieldValue::text(category), FieldValue::text(body)});
            return outcome->changed ? tables::Try::Done : tables::againWhenLocked();
        },
        [this, outcome] {
            if (outcome->found == Found::WrongKind) {
                tablework::endWithWrongKind(layer_, endProcess_);
            } else if (outcome->found == Found::No) {
                layer_.messageBox(kNotFound, ui::kMessageTitle);
            } else {
                // A search that a lock or read ended found nothing out: the record may
                // well be there, so this is a failed change, not a missing record.
                layer_.messageBox(outcome->changed ? kChanged : kChangeFailed, ui::kMessageTitle);
            }
            saveDone();
        });
}

void ReplyEditor::add(const std::string& category, const std::string& body) {
    auto addition = std::make_shared<Addition>();
    addition->category = category;
    addition->body = body;
    const uint64_t window = windowsMade_;
    writes_.run([this, addition] { return tryAdd(*addition); },
                [this, addition, window] { reportAdd(*addition, window); });
}

std::optional<double> ReplyEditor::newNumber(const std::vector<StoredNumber>& stored) {
    std::vector<FieldValue> numbers;
    numbers.reserve(stored.size());
    for (const StoredNumber& s : stored) numbers.push_back(s.number);
    std::optional<int64_t> next = nextReplyNumber(numbers);
    if (!next) return std::nullopt;
    return static_cast<double>(*next);
}

tables::Try ReplyEditor::tryAdd(Addition& a) {
    if (!tables_.select(kReplyAlias)) return tables::Try::Done;
    if (!a.added) {
        std::vector<StoredNumber> stored;
        a.scanned = collectLiveNumbers(tables_, stored);
        // Never numbered from a walk that failed: it may have missed the largest.
        if (a.scanned == Found::Failed) return tables::againWhenLocked();
        if (a.scanned != Found::Yes) return tables::Try::Done;
        std::optional<double> number = newNumber(stored);
        if (!number) return tables::Try::Done;
        if (!tables_.addRecord({FieldValue::real(*number), FieldValue::text(a.category),
                                FieldValue::text(a.body)})) {
            return tables::againWhenLocked();
        }
        a.added = true;
        a.index = tables_.cursor();
        a.number = *number;
    }
    return settleNumber(a);
}

tables::Try ReplyEditor::settleNumber(Addition& a) {
    std::vector<StoredNumber> stored;
    const Found walked = collectLiveNumbers(tables_, stored);
    if (walked == Found::Failed) return tables::againWhenLocked();
    if (walked != Found::Yes) return tables::Try::Done;
    if (a.serial == 0) {
        // The first walk after the add: the new record is where the add put it.
        for (const StoredNumber& s : stored) {
            if (s.index == a.index && sameNumber(s.number, a.number)) a.serial = s.serial;
        }
        if (a.serial == 0) return tables::Try::Done;  // deleted already, by another process
    }
    bool stillThere = false, olderHasIt = false;
    std::vector<StoredNumber> others;
    for (const StoredNumber& s : stored) {
        if (s.serial == a.serial) {
            stillThere = true;
            continue;
        }
        if (s.serial < a.serial && sameNumber(s.number, a.number)) olderHasIt = true;
        others.push_back(s);
    }
    if (!stillThere || !olderHasIt) return tables::Try::Done;
    // The number it would have taken had its scan seen the others.
    std::optional<double> next = newNumber(others);
    if (!next) return tables::Try::Done;  // no other number fits: it keeps this one
    tables_.goToFirst();
    const Found found =
        tables::findChecked(tables_, [&] { return isRowsRecord(tables_, a.serial, a.number); });
    if (found == Found::Failed) return tables::againWhenLocked();
    if (found != Found::Yes) return tables::Try::Done;
    if (!tables_.modifyRecord({FieldValue::real(*next), std::nullopt, std::nullopt}))
        return tables::againWhenLocked();
    a.number = *next;
    return tables::Try::Again;
}

void ReplyEditor::reportAdd(const Addition& a, uint64_t window) {
    if (a.scanned == Found::WrongKind) {
        tablework::endWithWrongKind(layer_, endProcess_);
    } else if (!a.added) {
        // All boxes keep their texts.
        layer_.messageBox(kAddFailed, ui::kMessageTitle);
    } else {
        layer_.messageBox(kAdded, ui::kMessageTitle);
        // Ready for the next reply of the same category: the body box is emptied, unless
        // it is another window's by now or the operator went on typing during the wait.
        if (window == windowsMade_ && layer_.isOpen(names::kReplyEditor) &&
            boxText(names::kEditorBody) == a.body) {
            layer_.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text, std::string());
        }
    }
    saveDone();
}

}  // namespace veskaro::replies
