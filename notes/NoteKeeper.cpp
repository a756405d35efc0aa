#include "notes/NoteKeeper.h"

#include <optional>
#include <system_error>
#include <thread>

#include "tables/Schema.h"
#include "ui/DataError.h"
#include "ui/MessageTitle.h"
#include "ui/TableTurn.h"
#include "ui/forms/Names.h"

namespace veskaro::notes {

namespace {

namespace names = ui::names;
using ui::Property;

constexpr const char* kOpenFailed =
    "\xb4\xf2\xbf\xaa\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开用户备注数据库失败 */
    ;
constexpr const char* kSaveFailedTitle = "\xcc\xe1\xd0\xd1" /* 提醒 */;
constexpr const char* kUnsaved = "\xce\xb4\xb1\xa3\xb4\xe6" /* 未保存 */;
constexpr const char* kSaved = "\xb1\xa3\xb4\xe6\xb3\xc9\xb9\xa6" /* 保存成功 */;
constexpr const char* kSaveFailed = "\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc" /* 保存失败 */;
constexpr const char* kReadFailed = "\xb6\xc1\xc8\xa1\xca\xa7\xb0\xdc" /* 读取失败 */;
using tables::schema::kNoteField;
using tables::schema::kNoteFile;
using tables::schema::kWxidField;

}  // namespace

NoteKeeper::NoteKeeper(ui::WindowLayer& layer, tables::TableRegistry& tables,
                       ui::ProcessEnder endProcess, WorkerStarter startWorker)
    : layer_(layer),
      tables_(tables),
      endProcess_(std::move(endProcess)),
      startWorker_(std::move(startWorker)) {}

bool NoteKeeper::openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                           const std::string& runDir) {
    int opened;
    {
        // A load started by a tick under an earlier start-up message box may be using
        // the registry that this open grows.
        ui::TableTurn turn = ui::takeTablesOnUiThread(layer, tables);
        opened = tables.open(runDir + platform::kDirectorySeparator + kNoteFile, "mark");
    }
    if (opened == 1) return true;
    layer.messageBox(kOpenFailed, ui::kMessageTitle);
    return false;
}

bool NoteKeeper::detachedThread(std::function<void()> job) {
    try {
        std::thread(std::move(job)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void NoteKeeper::startLoad() {
    const uint64_t generation = ++loads_;
    startWorker_([this, generation] { loadNote(generation); });
}

void NoteKeeper::bindEvents() {
    layer_.bind(names::kMainWindow, names::kNoteBox, ui::Event::TextChanged,
                [this] { markUnsaved(); });
    layer_.bind(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus, [this] { saveNote(); });
}

tables::Found NoteKeeper::findShownContact() {
    // Without "mark" the current table would stay another one: look at nothing then.
    if (!tables_.select("mark")) return tables::Found::No;
    tables_.goToFirst();
    return tables::findChecked(tables_, [&] {
        const std::string shown =
            layer_.text(names::kMainWindow, names::kWxidLabel, Property::Caption);
        std::optional<tables::FieldValue> id = tables::readFieldChecked(tables_, kWxidField);
        if (!id) return tables::Found::Failed;
        if (!id->isText()) return tables::Found::WrongKind;
        return id->asBytes() == shown ? tables::Found::Yes : tables::Found::No;
    });
}

void NoteKeeper::loadNote(uint64_t generation) {
    std::string note;
    tables::Found found;
    {
        ui::TableTurn turn = ui::takeTablesOnWorker(tables_);
        found = findShownContact();
        if (found == tables::Found::Yes) {
            std::optional<tables::FieldValue> value = tables::readFieldChecked(tables_, kNoteField);
            if (!value) {
                found = tables::Found::Failed;
            } else if (!value->isText()) {
                found = tables::Found::WrongKind;
            } else {
                note = value->asBytes();
            }
        }
    }
    layer_.runOnUiThread([&] {
        if (found == tables::Found::WrongKind) {
            endWithWrongKind();
            return;
        }
        if (generation != loads_.load()) return;  // a later load fills the box
        if (found == tables::Found::Failed) {
            // The box stays disabled: an empty box that can be edited would be saved
            // over the stored note. The next tick tries again.
            failedLoad_ = generation;
            layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption,
                       std::string(kReadFailed));
            return;
        }
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, note);
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Disabled, false);
        layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string());
    });
}

void NoteKeeper::retryFailedLoad() {
    if (failedLoad_ == 0 || failedLoad_ != loads_.load()) return;
    failedLoad_ = 0;
    startLoad();
}

void NoteKeeper::saveNote() {
    // Saving shows a message box on failure, whose loop runs ticks: one save at a time.
    if (saving_) return;
    ui::TableTurn turn(tables_.sequences(), std::defer_lock);
    saveWithTurn(turn);
}

void NoteKeeper::saveWithTurn(ui::TableTurn& turn) {
    // The box is disabled only while a load is under way or has failed. Disabling it
    // takes the focus away when it has it, after the label already names the new
    // contact while the box may still hold the old contact's text: nothing here is the
    // new contact's note.
    if (layer_.flag(names::kMainWindow, names::kNoteBox, Property::Disabled)) return;
    const std::string text = layer_.text(names::kMainWindow, names::kNoteBox, Property::Text);
    saving_ = true;
    bool saved = false;
    tables::Found found;
    {
        if (!turn.owns_lock()) turn = ui::takeTablesOnUiThread(layer_, tables_);
        found = findShownContact();
        if (found == tables::Found::Yes) {
            saved = tables_.modifyRecord({std::nullopt, tables::FieldValue::text(text)});
        } else if (found == tables::Found::No && tables_.select("mark")) {
            const std::string id =
                layer_.text(names::kMainWindow, names::kWxidLabel, Property::Caption);
            saved =
                tables_.addRecord({tables::FieldValue::text(id), tables::FieldValue::text(text)});
        }
        turn.unlock();
    }
    if (found == tables::Found::WrongKind) {
        saving_ = false;
        endWithWrongKind();
        return;
    }
    if (saved) {
        layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(kSaved));
    } else {
        // A search that failed proves nothing about the stored note: the text is still
        // unsaved, and the next focus loss or change of contact tries again.
        const char* status = found == tables::Found::Failed ? kUnsaved : kSaveFailed;
        layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(status));
        layer_.messageBox(kSaveFailed, kSaveFailedTitle);
    }
    saving_ = false;
}

void NoteKeeper::markUnsaved() {
    // The box is disabled while a load writes it ("加载中...", then the note): only the
    // operator's changes, made in an enabled box, are unsaved.
    if (layer_.flag(names::kMainWindow, names::kNoteBox, Property::Disabled)) return;
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(kUnsaved));
}

bool NoteKeeper::isUnsaved() {
    return layer_.text(names::kMainWindow, names::kNoteStatus, Property::Caption) == kUnsaved;
}

void NoteKeeper::saveIfUnsaved() {
    if (isUnsaved()) saveNote();
}

bool NoteKeeper::saveBeforeChange() {
    if (saving_) return false;
    if (!isUnsaved()) return true;
    ui::TableTurn turn = ui::tryTakeTables(tables_);
    if (!turn.owns_lock()) return false;
    saveWithTurn(turn);
    return !isUnsaved();
}

void NoteKeeper::endWithWrongKind() { ui::endWithWrongKind(layer_, endProcess_); }

}  // namespace veskaro::notes
