#include "notes/NoteKeeper.h"

#include <cstdio>
#include <optional>

#include "notes/history/NoteHistory.h"
#include "tables/CheckedReads.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"
#include "tables/Schema.h"
#include "tablework/DataError.h"
#include "tablework/TableDamage.h"
#include "tablework/TableTurn.h"
#include "ui/MessageTitle.h"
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
constexpr const char* kDamaged = "\xb1\xb8\xd7\xa2\xd2\xd1\xcb\xf0\xbb\xb5" /* 备注已损坏 */;
constexpr const char* kCloseUnsaved =
    "\xb1\xb8\xd7\xa2\xc3\xbb\xd3\xd0\xb1\xa3\xb4\xe6\xa3\xac\xc8\xd4\xd2\xaa\xb9\xd8\xb1\xd5"
    "\xc2\xf0\xa3\xbf" /* 备注没有保存，仍要关闭吗？ */;
constexpr const char* kMerged = "\xd2\xd1\xba\xcf\xb2\xa2\xd0\xde\xb8\xc4" /* 已合并修改 */;
constexpr const char* kRefreshed = "\xd2\xd1\xb8\xfc\xd0\xc2" /* 已更新 */;
constexpr const char* kHistoryRemade =
    "\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7\xd2\xd1\xcb\xf0\xbb\xb5\xa3\xac\xd2\xd1\xc1\xed\xb4\xe6\xce"
    "\xaa" /* 备注历史已损坏，已另存为 */;
constexpr const char* kHistoryRemadeTail =
    "\xa3\xac\xb2\xa2\xd2\xd1\xd6\xd8\xd0\xc2\xbd\xa8\xc1\xa2" /* ，并已重新建立 */;
constexpr const char* kHistoryFailed =
    "\xb4\xf2\xbf\xaa\xb1\xb8\xd7\xa2\xc0\xfa\xca\xb7\xca\xa7\xb0\xdc\xa3\xac\xb1\xb8\xd7\xa2"
    "\xb5\xc4\xbe\xc9\xb0\xe6\xb1\xbe\xbd\xab\xb2\xbb\xbb\xe1\xb1\xa3\xb4\xe6" /* 打开备注历史失败，备注的旧版本将不会保存 */
    ;
constexpr const char* kVersionLost = "\xce\xb4\xb4\xe6\xc0\xfa\xca\xb7" /* 未存历史 */;
constexpr int32_t kStatusColor = ui::colorValue(ui::kBlue);
constexpr int32_t kWarningColor = ui::colorValue(ui::kRed);

// The saver's local time as the history shows it: "2027-01-04 14:55".
std::string savedAtNow(platform::Clock& clock) {
    const platform::LocalTime t = clock.localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

using tables::schema::kNoteField;
using tables::schema::kNoteFile;

}  // namespace

NoteKeeper::NoteKeeper(ui::WindowLayer& layer, tables::TableRegistry& tables,
                       platform::Clock& clock, ui::ProcessEnder endProcess,
                       tablework::WorkerStarter startWorker, std::function<Author()> author)
    : layer_(layer),
      tables_(tables),
      clock_(clock),
      endProcess_(std::move(endProcess)),
      startWorker_(std::move(startWorker)),
      author_(std::move(author)) {}

bool NoteKeeper::openTable(ui::WindowLayer& layer, tables::TableRegistry& tables,
                           const std::string& runDir) {
    int opened;
    {
        // A load started by a tick under an earlier start-up message box may be using
        // the registry that this open grows.
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer, tables);
        opened = tables.open(runDir + platform::kDirectorySeparator + kNoteFile, "mark");
    }
    if (opened == 1) return true;
    layer.messageBox(kOpenFailed, ui::kMessageTitle);
    return false;
}

void NoteKeeper::openHistory(platform::FileSystem& files, const std::string& runDir) {
    HistoryOpening opening;
    // A colleague's Veskaro opening the store at the same moment holds it for a moment.
    tables::retryUntilDone(clock_, tables::locking::kSharedWriteRetryMs, [&] {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
        opening = notes::openHistory(files, tables_, runDir);
        return opening.outcome == HistoryOpen::Failed && tables::isLockRefusal(opening.failure)
                   ? tables::Try::Again
                   : tables::Try::Done;
    });
    versionLossTold_ = false;  // versions are kept from now on: a loss is news
    if (opening.outcome == HistoryOpen::Remade) {
        layer_.messageBox(std::string(kHistoryRemade) + opening.movedTo + kHistoryRemadeTail,
                          ui::kMessageTitle);
    } else if (opening.outcome == HistoryOpen::Failed) {
        versionLossTold_ = true;  // every save would lose its version the same way
        layer_.messageBox(kHistoryFailed, ui::kMessageTitle);
    }
}

void NoteKeeper::startLoad() {
    const uint64_t generation = ++loads_;
    startWorker_([this, generation, contact = shownContact()] { loadNote(generation, contact); });
}

std::string NoteKeeper::shownContact() {
    return layer_.text(names::kMainWindow, names::kWxidLabel, Property::Caption);
}

void NoteKeeper::bindEvents() {
    layer_.bind(names::kMainWindow, names::kNoteBox, ui::Event::TextChanged,
                [this] { markUnsaved(); });
    layer_.bind(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus, [this] { saveNote(); });
}

void NoteKeeper::loadNote(uint64_t generation, const std::string& contact, bool refresh) {
    std::string note;
    tables::Found found;
    bool damaged = false;
    std::optional<tables::TableRegistry::ChangeMark> mark;
    {
        tablework::TableTurn turn = tablework::takeTablesOnWorker(tables_);
        // Nothing here waits for the UI thread: a change of contact during the scan
        // starts a later load, which supersedes this one's result.
        found = findNote(tables_, contact);
        if (found == tables::Found::Yes) {
            // The mark before the value: a save in between shows at the next look.
            mark = tables_.markOf(kNoteField);
            std::optional<tables::FieldValue> value = tables::readFieldChecked(tables_, kNoteField);
            if (!value) {
                found = tables::Found::Failed;
            } else if (!value->isText()) {
                found = tables::Found::WrongKind;
            } else {
                note = value->asBytes();
            }
        } else if (found == tables::Found::No && tables_.select("mark")) {
            mark = tables_.countMark();  // a colleague's first note for the contact adds one
        }
        damaged =
            found == tables::Found::Failed && tablework::isTableDamage(tables::lastFailure().code);
    }
    layer_.runOnUiThread([&] {
        if (found == tables::Found::WrongKind) {
            endWithWrongKind();
            return;
        }
        if (refresh) refreshUnderWay_ = false;
        if (generation != loads_.load()) return;  // a later load fills the box
        if (refresh) {
            // A failed read changes nothing of a box the operator may be reading; the
            // next look tries again.
            if (found == tables::Found::Failed) return;
            // Typed meanwhile: the save merges what the colleague saved.
            if (edited_ || isUnsaved() || saving_ != 0 || noteBoxDisabled()) return;
            watch_ = mark;
            base_ = found == tables::Found::Yes ? std::optional<std::string>(note) : std::nullopt;
            showLoaded(note, true);
            return;
        }
        if (damaged) {
            // Reading again gives the same: no retry, and the box stays disabled, as an
            // edit saved over the damaged note would be written into a damaged chain.
            failedLoad_ = 0;
            layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string());
            setStatus(kDamaged);
            return;
        }
        if (found == tables::Found::Failed) {
            // The box stays disabled: an empty box that can be edited would be saved
            // over the stored note. The next tick tries again.
            failedLoad_ = generation;
            setStatus(kReadFailed);
            return;
        }
        saveRefused_ = false;  // another contact's note, or none typed
        edited_ = false;
        watch_ = mark;
        ticksSinceLook_ = 0;
        base_ = found == tables::Found::Yes ? std::optional<std::string>(note) : std::nullopt;
        showLoaded(note, false);
    });
}

void NoteKeeper::showLoaded(const std::string& note, bool refresh) {
    if (!refresh) {
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, note);
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Disabled, false);
        setStatus("");
        return;
    }
    if (layer_.text(names::kMainWindow, names::kNoteBox, Property::Text) == note) return;
    const auto [start, end] = layer_.textSelection(names::kMainWindow, names::kNoteBox);
    writingBox_ = true;  // the write's TextChanged is no typing
    layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, note);
    writingBox_ = false;
    layer_.selectText(names::kMainWindow, names::kNoteBox, start, end);
    setStatus(kRefreshed);
}

void NoteKeeper::watchForColleague() {
    if (++ticksSinceLook_ < kWatchEveryTicks) return;
    if (refreshUnderWay_ || edited_ || saving_ != 0 || reporting_ || closing_ || isUnsaved() ||
        noteBoxDisabled()) {
        return;
    }
    // A save whose mark could not be read: load again to know where to look.
    bool moved = !watch_;
    if (watch_) {
        tablework::TableTurn turn = tablework::tryTakeTables(tables_);
        if (!turn.owns_lock()) return;  // a sequence runs: the next tick looks
        if (!tables_.select("mark")) return;
        moved = tables_.markMoved(*watch_).value_or(false);
    }
    ticksSinceLook_ = 0;
    if (!moved) return;
    const uint64_t generation = loads_.load();
    refreshUnderWay_ = true;
    if (!startWorker_([this, generation, contact = shownContact()] {
            loadNote(generation, contact, true);
        })) {
        refreshUnderWay_ = false;
    }
}

void NoteKeeper::setStatus(const char* status, bool red) {
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::TextColor,
               red ? kWarningColor : kStatusColor);
    layer_.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string(status));
}

void NoteKeeper::retryFailedLoad() {
    if (failedLoad_ == 0 || failedLoad_ != loads_.load()) return;
    failedLoad_ = 0;
    startLoad();
}

void NoteKeeper::retryFailed() {
    retryFailedLoad();
    if (saveRefused_ && saving_ == 0 && !reporting_ && !closing_ && isUnsaved()) startSave(true);
    watchForColleague();
}

void NoteKeeper::saveNote() {
    // A failed save's message box and the close question take the focus from the box:
    // that loss saves nothing, or boxes would follow one another.
    if (reporting_ || closing_) return;
    // The box is disabled only while a load is under way or has failed. Disabling it
    // takes the focus away when it has it, after the label already names the new
    // contact while the box may still hold the old contact's text: nothing here is the
    // new contact's note.
    if (noteBoxDisabled()) return;
    startSave(false);
}

NoteKeeper::Save NoteKeeper::takeNote(bool quiet) {
    Save save;
    save.generation = ++saves_;
    save.note.id = layer_.text(names::kMainWindow, names::kWxidLabel, Property::Caption);
    save.note.text = layer_.text(names::kMainWindow, names::kNoteBox, Property::Text);
    save.note.loaded = base_;
    if (author_) save.note.author = author_();
    save.note.savedAt = savedAtNow(clock_);
    save.quiet = quiet;
    return save;
}

// A save under way is superseded: it writes nothing more, and the latest reports.
void NoteKeeper::startSave(bool quiet) {
    const Save save = takeNote(quiet);
    saving_ = save.generation;
    if (!startWorker_([this, save] { runSave(save); })) finishSave(save, NoteSaved{});
}

void NoteKeeper::runSave(const Save& save) {
    const NoteSaved saved = writeNote(tables_, clock_, save.note,
                                      {[this] { return tablework::takeTablesOnWorker(tables_); },
                                       [this](uint32_t ms) { clock_.sleepMs(ms); }},
                                      [this, &save] { return save.generation == saves_.load(); });
    layer_.runOnUiThread([&] { finishSave(save, saved); });
}

void NoteKeeper::finishSave(const Save& save, const NoteSaved& saved) {
    const WriteOutcome outcome = saved.outcome;
    if (outcome == WriteOutcome::WrongKind) {
        endWithWrongKind();
        return;
    }
    if (outcome == WriteOutcome::Superseded || save.generation != saves_.load()) return;
    // A save the operator did not start (the tick's) says nothing: whatever kept it from
    // writing, the text stays 未保存 and the contact held, and the next tick tries again.
    saveRefused_ =
        outcome == WriteOutcome::Refused || (save.quiet && outcome == WriteOutcome::Failed);
    if (outcome != WriteOutcome::Written) {
        setStatus(saveRefused_ ? kUnsaved : kSaveFailed);
    } else {
        takeSaved(save, saved);
    }
    // Told once, for the save the operator started; the tick's saves are quiet.
    const bool tell = !save.quiet && outcome != WriteOutcome::Written;
    if (tell) {
        // The box's loop runs ticks: until it is closed the save counts as under way, so
        // that the contact does not change under it.
        reporting_ = true;
        layer_.messageBox(kSaveFailed, kSaveFailedTitle);
        reporting_ = false;
    }
    if (saving_ == save.generation) saving_ = 0;
}

void NoteKeeper::takeSaved(const Save& save, const NoteSaved& saved) {
    watch_ = saved.mark;
    ticksSinceLook_ = 0;
    // Text typed while the save ran is still unsaved, as its change said; it grew from
    // what this save took, so the next save merges it with what is stored.
    base_ = save.note.text;
    if (layer_.text(names::kMainWindow, names::kNoteBox, Property::Text) != save.note.text) return;
    base_ = saved.stored;
    edited_ = false;
    if (saved.stored != save.note.text) {
        writingBox_ = true;  // the write's TextChanged is no typing
        layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, saved.stored);
        writingBox_ = false;
    }
    if (isMerge(saved.merge)) {
        setStatus(kMerged, true);
    } else if (saved.versionLost && !versionLossTold_) {
        versionLossTold_ = true;  // said once: the store's trouble is the same at every save
        setStatus(kVersionLost, true);
    } else {
        setStatus(kSaved);
    }
}

void NoteKeeper::markUnsaved() {
    // The box is disabled while a load writes it ("加载中...", then the note): only the
    // operator's changes, made in an enabled box, are unsaved.
    if (noteBoxDisabled() || writingBox_) return;
    edited_ = true;
    setStatus(kUnsaved);
}

bool NoteKeeper::shows(const char* status) {
    return layer_.text(names::kMainWindow, names::kNoteStatus, Property::Caption) == status;
}

bool NoteKeeper::isUnsaved() { return shows(kUnsaved); }

bool NoteKeeper::noteBoxDisabled() {
    return layer_.flag(names::kMainWindow, names::kNoteBox, Property::Disabled);
}

client::BeforeChange NoteKeeper::saveBeforeChange() {
    auto held = [this] {
        return saveRefused_ ? client::BeforeChange::Hold : client::BeforeChange::Wait;
    };
    if (closing_) return client::BeforeChange::Hold;
    if (saving_ != 0 || reporting_) return held();
    // Text typed and refused with 保存失败 (a full disk, say) is as unsaved as text a lock
    // kept out: a change would load the next contact's note over it.
    const bool typedAndUnsaved = isUnsaved() || (edited_ && shows(kSaveFailed));
    if (!typedAndUnsaved || noteBoxDisabled()) return client::BeforeChange::Change;
    // Quiet: a message box from a tick would come without any act of the operator's.
    startSave(true);
    if (saving_ != 0) return held();
    // The save ended at once (a worker that could not be started, or one that ran here).
    return isUnsaved() ? client::BeforeChange::Hold : client::BeforeChange::Change;
}

bool NoteKeeper::mayClose() {
    // After 保存失败 only text the operator typed is at stake: a box that still shows
    // what was loaded closes without a question.
    const std::string status =
        layer_.text(names::kMainWindow, names::kNoteStatus, Property::Caption);
    if (status != kUnsaved && !(status == kSaveFailed && edited_)) return true;
    if (noteBoxDisabled()) return true;
    closing_ = true;
    // Here, not on a worker: the window closes only once the outcome is known. The
    // waits carry out what workers ask of the UI thread meanwhile.
    const Save save = takeNote(true);
    saving_ = 0;
    const NoteSaved saved =
        writeNote(tables_, clock_, save.note,
                  {[this] { return tablework::takeTablesOnUiThread(layer_, tables_); },
                   [this](uint32_t ms) {
                       clock_.sleepMs(ms);
                       layer_.serviceWaitingThreads();
                   }},
                  [this, &save] { return save.generation == saves_.load(); });
    const WriteOutcome outcome = saved.outcome;
    if (outcome == WriteOutcome::WrongKind) {
        endWithWrongKind();
        return true;
    }
    saveRefused_ = outcome == WriteOutcome::Refused;
    if (outcome == WriteOutcome::Written) {
        takeSaved(save, saved);
        return true;
    }
    setStatus(saveRefused_ ? kUnsaved : kSaveFailed);
    closing_ = layer_.askYesNo(kCloseUnsaved, kSaveFailedTitle);
    return closing_;
}

RestoreOutcome NoteKeeper::restore(const std::string& contact, const std::string& text) {
    if (contact != shownContact() || noteBoxDisabled()) return RestoreOutcome::ContactChanged;
    if (isUnsaved() || saving_ != 0 || reporting_ || closing_) return RestoreOutcome::Unsaved;
    layer_.set(names::kMainWindow, names::kNoteBox, Property::Text, text);
    startSave(false);
    return RestoreOutcome::Started;
}

std::optional<std::vector<NoteVersion>> NoteKeeper::versionsOf(const std::string& contact) {
    tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer_, tables_);
    return notes::versionsOf(tables_, contact);
}

void NoteKeeper::endWithWrongKind() { tablework::endWithWrongKind(layer_, endProcess_); }

}  // namespace veskaro::notes
