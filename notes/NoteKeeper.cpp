#include "notes/NoteKeeper.h"

#include <system_error>
#include <thread>

#include "app/DataError.h"
#include "app/TableTurn.h"
#include "app/forms/Names.h"

namespace veskaro::notes {

namespace {

namespace names = app::names;
using app::Property;

constexpr const char* kTableFile = "\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2.edb" /* 用户备注.edb */;
constexpr const char* kOpenFailed = "\xb4\xf2\xbf\xaa\xd3\xc3\xbb\xa7\xb1\xb8\xd7\xa2\xca\xfd\xbe\xdd\xbf\xe2\xca\xa7\xb0\xdc" /* 打开用户备注数据库失败 */;
constexpr const char* kTitle = "\xcc\xe1\xca\xbe" /* 提示 */;
constexpr const char* kSaveFailedTitle = "\xcc\xe1\xd0\xd1" /* 提醒 */;
constexpr const char* kUnsaved = "\xce\xb4\xb1\xa3\xb4\xe6" /* 未保存 */;
constexpr const char* kSaved = "\xb1\xa3\xb4\xe6\xb3\xc9\xb9\xa6" /* 保存成功 */;
constexpr const char* kSaveFailed = "\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc" /* 保存失败 */;
constexpr const char* kWxidField = "\xd3\xc3\xbb\xa7WXID" /* 用户WXID */;
constexpr const char* kNoteField = "\xb1\xe3\xc7\xa9" /* 便签 */;

std::string textOf(const app::Value& v) {
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

}  // namespace

NoteKeeper::NoteKeeper(app::WindowLayer& layer, tables::TableRegistry& tables, ProcessEnder endProcess,
                       WorkerStarter startWorker)
    : layer_(layer), tables_(tables), endProcess_(std::move(endProcess)), startWorker_(std::move(startWorker)) {}

bool NoteKeeper::openTable(app::WindowLayer& layer, tables::TableRegistry& tables,
                           const std::string& runDir) {
    if (tables.open(runDir + platform::kDirectorySeparator + kTableFile, "mark") == 1) return true;
    layer.messageBox(kOpenFailed, kTitle);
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
    layer_.bind(names::kMainWindow, names::kNoteBox, app::Event::TextChanged, [this] { markUnsaved(); });
    layer_.bind(names::kMainWindow, names::kNoteBox, app::Event::LostFocus, [this] { saveNote(); });
}

bool NoteKeeper::findShownContact(bool& found) {
    found = false;
    // Without "mark" the current table would stay another one: look at nothing then.
    if (!tables_.select("mark")) return true;
    tables_.goToFirst();
    bool wrongKind = false;
    found = tables_.find([&] {
        const std::string shown = textOf(layer_.get(names::kMainWindow, names::kWxidLabel, Property::Caption));
        tables::FieldValue id = tables_.readField(kWxidField);
        if (!id.isText()) return wrongKind = true;
        return id.asBytes() == shown;
    });
    return !wrongKind;
}

void NoteKeeper::loadNote(uint64_t generation) {
    std::string note;
    bool fatal = false;
    {
        app::TableTurn turn = app::takeTablesOnWorker(tables_);
        bool found = false;
        fatal = !findShownContact(found);
        if (found && !fatal) {
            tables::FieldValue value = tables_.readField(kNoteField);
            fatal = !value.isText();
            note = value.asBytes();
        }
    }
    layer_.runOnUiThread([&] {
        if (fatal) {
            endWithWrongKind();
            return;
        }
        if (generation != loads_.load()) return;  // a later load fills the box
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, note);
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Disabled, false);
        layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string());
    });
}

void NoteKeeper::saveNote() {
    // The box is disabled only while a load is under way. Disabling it takes the focus
    // away when it has it, after the label already names the new contact while the box
    // may still hold the old contact's text: nothing here is the new contact's note.
    if (std::get<bool>(layer_.get(names::kMainWindow, names::kNoteBox, Property::Disabled))) return;
    const std::string text = textOf(layer_.get(names::kMainWindow, names::kNoteBox, Property::Text));
    bool saved = false;
    {
        app::TableTurn turn = app::takeTablesOnUiThread(layer_, tables_);
        bool found = false;
        if (!findShownContact(found)) {
            turn.unlock();
            endWithWrongKind();
            return;
        }
        if (found) {
            saved = tables_.modifyRecord({std::nullopt, tables::FieldValue::text(text)});
        } else if (tables_.select("mark")) {
            const std::string id = textOf(layer_.get(names::kMainWindow, names::kWxidLabel, Property::Caption));
            saved = tables_.addRecord({tables::FieldValue::text(id), tables::FieldValue::text(text)});
        }
    }
    if (saved) {
        layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(kSaved));
        return;
    }
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(kSaveFailed));
    layer_.messageBox(kSaveFailed, kSaveFailedTitle);
}

void NoteKeeper::markUnsaved() {
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(kUnsaved));
}

void NoteKeeper::saveIfUnsaved() {
    if (textOf(layer_.get(names::kMainWindow, names::kNoteStatus, Property::Caption)) == kUnsaved) saveNote();
}

void NoteKeeper::endWithWrongKind() { app::endWithWrongKind(layer_, endProcess_); }

}  // namespace veskaro::notes
