#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/Startup.h"
#include "notes/NoteKeeper.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/LockProtocol.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tablework/TableTurn.h"
#include "tests/notes/HeldWorkers.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::notes {
namespace {

namespace names = ui::names;
using client::BeforeChange;
using tables::FieldValue;
using ui::Property;
using StoredNotes = std::vector<std::pair<std::string, std::string>>;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

class Notes : public ::testing::Test {
protected:
    Notes() {
        EXPECT_TRUE(layer.load(ui::mainWindowForm()));
        makeTables(tables::FieldKind::Text);
    }
    void makeTables(tables::FieldKind idKind) {
        ASSERT_TRUE(tables::createTable(
            files, "/run/" + cp936("用户备注.edb"),
            {{cp936("用户WXID"), idKind, idKind == tables::FieldKind::Text ? 40 : 8},
             {cp936("便签"), tables::FieldKind::Memo, 0}}));
        ASSERT_TRUE(tables::createTable(files, "/run/" + cp936("常用回复.edb"),
                                        {{cp936("编号"), tables::FieldKind::Double, 8},
                                         {cp936("分类"), tables::FieldKind::Memo, 0},
                                         {cp936("正文"), tables::FieldKind::Memo, 0}}));
    }
    void openTables() {
        ASSERT_TRUE(NoteKeeper::openTable(layer, registry, "/run"));
        ASSERT_EQ(registry.open("/run/" + cp936("常用回复.edb"), "reply"), 1);
    }
    void storeNote(const std::string& id, const std::string& note) {
        ASSERT_TRUE(registry.select("mark"));
        ASSERT_TRUE(registry.addRecord({FieldValue::text(id), FieldValue::text(note)}));
    }
    std::vector<std::pair<std::string, std::string>> storedNotes() {
        std::vector<std::pair<std::string, std::string>> notes;
        if (!registry.select("mark")) return notes;
        for (registry.goToFirst(); !registry.isAfterLast(); registry.skip()) {
            notes.emplace_back(registry.readField(cp936("用户WXID")).asBytes(),
                               registry.readField(cp936("便签")).asBytes());
        }
        return notes;
    }
    // What the tracker's tick does on a change, as one turn of the UI thread.
    void showContact(const std::string& id, NoteKeeper* notes = nullptr) {
        layer.runOnUiThread([&] {
            layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, id);
            layer.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string());
            layer.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
            layer.set(names::kMainWindow, names::kNoteBox, Property::Text, cp936("加载中..."));
            (notes ? notes : &keeper)->startLoad();
        });
    }
    void runJobs() { jobs.runAll(); }
    std::string noteText() {
        return std::get<std::string>(
            layer.get(names::kMainWindow, names::kNoteBox, Property::Text));
    }
    std::string status() {
        return std::get<std::string>(
            layer.get(names::kMainWindow, names::kNoteStatus, Property::Caption));
    }
    bool noteBoxDisabled() {
        return std::get<bool>(layer.get(names::kMainWindow, names::kNoteBox, Property::Disabled));
    }
    void loseFocus() { layer.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus); }
    // Another process (a second Veskaro, the table tool, a backup) holds one byte of the
    // note table until the returned file is closed.
    std::unique_ptr<platform::File> holdNoteTableByte(uint64_t offset) {
        auto file =
            platform::holdByteAsAnotherProcess(disk, "/run/" + cp936("用户备注.edb"), offset);
        EXPECT_TRUE(file);
        return file;
    }
    // The memo file's header byte: a find never takes it; a write that needs more memo
    // blocks than the note had does.
    std::unique_ptr<platform::File> holdMemoHeader() {
        auto file = platform::holdByteAsAnotherProcess(disk, "/run/" + cp936("用户备注.EDT"), 0);
        EXPECT_TRUE(file);
        return file;
    }
    // Damage that reading again cannot mend. The note chain of a stored record: its first
    // block says it holds 600 bytes, more than a block has room for.
    void damageNoteChain(int32_t index) {
        ASSERT_TRUE(registry.select("mark"));
        std::optional<tables::TableInfo> info = registry.describe();
        ASSERT_TRUE(info);
        const std::string table = "/run/" + cp936("用户备注.edb");
        const std::string memoPath = "/run/" + cp936("用户备注.EDT");
        std::optional<platform::SimDisk::Bytes> records = disk.read(table);
        std::optional<platform::SimDisk::Bytes> memo = disk.read(memoPath);
        ASSERT_TRUE(records && memo);
        const int32_t block = tables::format::loadI32(
            records->data() + tables::format::dataStart(2) +
            uint64_t(index) * uint64_t(info->recordSize) + uint64_t(info->fields[1].offset));
        ASSERT_GT(block, 0);
        uint8_t* header = memo->data() + tables::format::blockOffset(block);
        tables::format::BlockHeader h = tables::format::decodeBlockHeader(header);
        h.dataLength = 600;
        tables::format::encodeBlockHeader(h, header);
        ASSERT_TRUE(disk.write(memoPath, *memo));
    }
    // The last record cut short, as a copy that stopped part-way leaves it.
    void tearLastNote() {
        const std::string table = "/run/" + cp936("用户备注.edb");
        std::optional<platform::SimDisk::Bytes> records = disk.read(table);
        ASSERT_TRUE(records);
        records->resize(records->size() - 3);
        ASSERT_TRUE(disk.write(table, *records));
    }
    static constexpr uint64_t kHeaderLockByte = 16;
    static uint64_t firstRecordByte() { return tables::format::dataStart(2); }
    // Every pause of the clock was one of the format's retry pauses.
    void expectRetryPauses() {
        for (uint32_t ms : clock.sleeps()) {
            EXPECT_GE(ms, tables::locking::kRetryPauseBaseMs);
            EXPECT_LE(ms, tables::locking::kLongestRetryPauseMs);
        }
    }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    ui::HeadlessWindowLayer layer;
    std::vector<int> exitCodes;
    HeldWorkers jobs;
    NoteKeeper keeper{layer, registry, clock, [this](int code) { exitCodes.push_back(code); },
                      jobs.starter()};
};

TEST_F(Notes, Load_FirstRecordWhoseIdIsExactlyTheShownOne) {
    openTables();
    storeNote("wxid_a", "first a");
    storeNote("WXID_B", "upper b");
    storeNote("wxid_a", "second a");
    storeNote("", "no contact");
    const struct {
        const char* shown;
        std::string note;
    } cases[] = {{"wxid_a", "first a"},
                 {"wxid_b", ""},
                 {"WXID_B", "upper b"},
                 {"", "no contact"},
                 {"wxid_c", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        showContact(c.shown);
        layer.set(names::kMainWindow, names::kNoteStatus, Property::Caption, cp936("未保存"));
        runJobs();
        EXPECT_EQ(noteText(), c.note);
        EXPECT_FALSE(noteBoxDisabled());
        EXPECT_EQ(status(), "");
    }
}

// Counts the reads of the label 微信用户WXID. From a worker each waits for the UI thread,
// which may itself be waiting for the tables that the worker holds.
class LabelReads final : public ui::HeadlessWindowLayer {
public:
    ui::Value get(std::string_view w, std::string_view c, ui::Property p) override {
        if (c == names::kWxidLabel) ++reads;
        return HeadlessWindowLayer::get(w, c, p);
    }
    std::atomic<int> reads{0};
};

// The contact is read once, when the load starts, however many records the search
// looks at; the note found is still the one of that contact.
TEST_F(Notes, Load_ReadsTheContactOnce_NotForEveryRecordItLooksAt) {
    openTables();
    for (int i = 0; i < 50; ++i)
        storeNote("wxid_" + std::to_string(i), "note " + std::to_string(i));
    LabelReads counted;
    ASSERT_TRUE(counted.load(ui::mainWindowForm()));
    NoteKeeper k{counted, registry, clock, {}, jobs.starter()};
    counted.set(names::kMainWindow, names::kWxidLabel, Property::Caption, std::string("wxid_49"));
    counted.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
    const int before = counted.reads;
    k.startLoad();
    runJobs();
    EXPECT_EQ(counted.reads - before, 1);
    EXPECT_EQ(counted.text(names::kMainWindow, names::kNoteBox, Property::Text), "note 49");
    EXPECT_FALSE(counted.flag(names::kMainWindow, names::kNoteBox, Property::Disabled));
}

TEST_F(Notes, Load_WithoutTheNoteTable_EmptyNoteAndTheReplyTableUntouched) {
    ASSERT_EQ(registry.open("/run/" + cp936("常用回复.edb"), "reply"), 1);
    showContact("wxid_a");
    runJobs();
    EXPECT_EQ(noteText(), "");
    EXPECT_FALSE(noteBoxDisabled());
    EXPECT_EQ(registry.recordCount(), 0);  // still the reply table, and empty
}

// A load that cannot lock what it reads must not show an empty box that can be
// edited: that empty text would be saved over the stored note.
TEST_F(Notes, Load_ThatALockFails_KeepsTheBoxDisabledUntilARetrySucceeds) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_a", cp936("VIP，欠款300"));
    for (uint64_t held : {kHeaderLockByte, firstRecordByte()}) {
        SCOPED_TRACE(held);
        showContact("wxid_a");
        auto other = holdNoteTableByte(held);
        runJobs();
        EXPECT_TRUE(noteBoxDisabled());
        EXPECT_EQ(noteText(), cp936("加载中..."));
        EXPECT_EQ(status(), cp936("读取失败"));
        loseFocus();                     // the operator clicks into the client
        EXPECT_TRUE(keeper.mayClose());  // nothing typed to lose
        EXPECT_TRUE(jobs.empty());       // and no save started
        keeper.retryFailedLoad();        // a tick while the byte is still held
        runJobs();
        EXPECT_EQ(status(), cp936("读取失败"));
        other.reset();
        keeper.retryFailedLoad();
        runJobs();
        EXPECT_FALSE(noteBoxDisabled());
        EXPECT_EQ(noteText(), cp936("VIP，欠款300"));
        EXPECT_EQ(status(), "");
        EXPECT_EQ(
            storedNotes(),
            (std::vector<std::pair<std::string, std::string>>{{"wxid_a", cp936("VIP，欠款300")}}));
        keeper.retryFailedLoad();  // nothing failed: nothing to start
        EXPECT_TRUE(jobs.empty());
    }
}

struct NoteDamage {
    const char* name;
    void (*damage)(Notes& f);  // on the second record, wxid_a's
};

class DamagedNote : public Notes, public ::testing::WithParamInterface<NoteDamage> {
public:
    static void damageChain(Notes& f) { static_cast<DamagedNote&>(f).damageNoteChain(1); }
    static void tearRecord(Notes& f) { static_cast<DamagedNote&>(f).tearLastNote(); }
};

// Damage is no lock: reading again gives the same, so the load is not repeated every
// tick, and the box stays disabled so that nothing is saved over the damaged note.
TEST_P(DamagedNote, Load_SaysSo_KeepsTheBoxDisabled_AndIsNotRetried) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_x", "note x");
    storeNote("wxid_a", "note a");
    GetParam().damage(*this);
    showContact("wxid_a");
    runJobs();
    EXPECT_EQ(status(), cp936("备注已损坏"));
    EXPECT_TRUE(noteBoxDisabled());
    EXPECT_EQ(noteText(), "");
    keeper.retryFailed();  // a tick on the same contact
    EXPECT_TRUE(jobs.empty());
    loseFocus();
    EXPECT_TRUE(jobs.empty());  // no save
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);
    EXPECT_TRUE(keeper.mayClose());
    EXPECT_TRUE(layer.messageBoxes().empty());
    showContact("wxid_x");  // the sound note of another contact
    runJobs();
    EXPECT_EQ(noteText(), "note x");
    EXPECT_FALSE(noteBoxDisabled());
    EXPECT_EQ(status(), "");
}

INSTANTIATE_TEST_SUITE_P(Notes, DamagedNote,
                         ::testing::Values(NoteDamage{"its_chain", &DamagedNote::damageChain},
                                           NoteDamage{"its_record_cut_short",
                                                      &DamagedNote::tearRecord}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Notes, RetryFailedLoad_OnlyForTheLatestLoad) {
    openTables();
    storeNote("wxid_a", "note a");
    showContact("wxid_a");
    {
        auto other = holdNoteTableByte(kHeaderLockByte);
        runJobs();
    }
    showContact("wxid_b");  // a change started a newer load meanwhile
    keeper.retryFailedLoad();
    EXPECT_EQ(jobs.size(), 1u);
    runJobs();
    EXPECT_EQ(noteText(), "");
    EXPECT_FALSE(noteBoxDisabled());
}

// A search that fails is no "not there": adding would leave a second record for the
// contact, and every later load would show the older one.
TEST_F(Notes, Save_WhoseSearchFails_WritesNothing_StaysUnsaved_AndSavesAfterTheRelease) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_a", "old");
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, " typed");
    for (uint64_t held : {kHeaderLockByte, firstRecordByte()}) {
        SCOPED_TRACE(held);
        auto other = holdNoteTableByte(held);
        loseFocus();
        runJobs();
        EXPECT_EQ(status(), cp936("未保存"));
        ASSERT_FALSE(layer.messageBoxes().empty());
        EXPECT_EQ(layer.messageBoxes().back().text, cp936("保存失败"));
        EXPECT_EQ(layer.messageBoxes().back().title, cp936("提醒"));
        EXPECT_EQ(noteText(), "old typed");
        other.reset();
        EXPECT_EQ(storedNotes(),
                  (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "old"}}));
    }
    EXPECT_EQ(layer.messageBoxes().size(), 2u);
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Hold);  // and tries again
    runJobs();
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);
    EXPECT_EQ(status(), cp936("保存成功"));
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "old typed"}}));
}

// The tick only starts the save: the tables are the worker's, and the contact stays
// shown while the save runs, and after it failed.
TEST_F(Notes, SaveBeforeChange_NeverWaitsForTheTables_AndHoldsTheChangeWhileUnsaved) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);  // nothing typed: nothing to save
    EXPECT_TRUE(jobs.empty());
    layer.type(names::kMainWindow, names::kNoteBox, "typed");
    {
        // A note load on another thread has the tables.
        std::atomic<bool> held{false}, done{false};
        std::thread worker([&] {
            std::lock_guard<std::mutex> turn(registry.sequences());
            held = true;
            while (!done) std::this_thread::yield();
        });
        while (!held) std::this_thread::yield();
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Wait);
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Wait);  // the same save, not another
        EXPECT_EQ(jobs.size(), 1u);
        done = true;
        worker.join();
    }
    {
        auto other = holdNoteTableByte(kHeaderLockByte);
        runJobs();
    }
    EXPECT_TRUE(storedNotes().empty());
    EXPECT_EQ(status(), cp936("未保存"));
    EXPECT_TRUE(layer.messageBoxes().empty());                 // the tick's save is quiet
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Hold);  // and it tries again
    EXPECT_EQ(jobs.size(), 1u);
    runJobs();
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "typed"}}));
    EXPECT_TRUE(layer.messageBoxes().empty());
}

// A message box from a tick would come out of nowhere for the operator, and its loop
// would run further ticks: a save the tick starts keeps the text 未保存 and the contact
// shown, whatever failed, and says nothing. The operator's own save (the focus loss) says
// 保存失败.
TEST_F(Notes, SaveBeforeChange_ThatFails_HoldsTheContactQuietly_TheFocusLossTells) {
    openTables();
    keeper.bindEvents();
    const struct {
        const char* what;
        const char* id;
        bool diskFull;  // otherwise another process holds the header; last: it stays full
        const char* afterFocusLoss;
        BeforeChange thenTheTick;
    } cases[] = {
        {"another process's lock", "wxid_a", false, "未保存", BeforeChange::Hold},
        // Saved again before the change, and held while that fails: never dropped.
        {"a disk that is full", "wxid_b", true, "保存失败", BeforeChange::Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = layer.messageBoxes().size();
        showContact(c.id);
        runJobs();
        layer.type(names::kMainWindow, names::kNoteBox, "typed");
        std::unique_ptr<platform::File> other;
        if (c.diskFull) {
            disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
                      platform::SimRepeat::ForGood);
        } else {
            other = holdNoteTableByte(kHeaderLockByte);
        }
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Wait);
        runJobs();
        EXPECT_EQ(status(), cp936("未保存"));
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Hold);  // tried again
        runJobs();
        EXPECT_EQ(status(), cp936("未保存"));
        EXPECT_EQ(noteText(), "typed");
        EXPECT_EQ(layer.messageBoxes().size(), before);
        loseFocus();
        runJobs();
        ASSERT_EQ(layer.messageBoxes().size(), before + 1);
        EXPECT_EQ(layer.messageBoxes().back().text, cp936("保存失败"));
        EXPECT_EQ(layer.messageBoxes().back().title, cp936("提醒"));
        EXPECT_EQ(status(), cp936(c.afterFocusLoss));
        EXPECT_EQ(keeper.saveBeforeChange(), c.thenTheTick);
        runJobs();
        EXPECT_EQ(noteText(), "typed");
        if (c.diskFull) {
            EXPECT_EQ(status(), cp936("未保存"));
            EXPECT_NE(keeper.saveBeforeChange(), BeforeChange::Change);
            runJobs();
        }
        other.reset();
        keeper.retryFailed();  // the lock is gone: saved at the next tick
        runJobs();
    }
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "typed"}}));
}

// The finding of the issue: the search succeeds, and then another process refuses the
// write. The typed text must survive the next tick.
TEST_F(Notes, Save_WriteRefusedAfterTheSearch_StaysUnsaved_HoldsTheContact_AndATickSavesIt) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_a", "old");
    const struct {
        const char* what;
        const char* id;
        const char* stored;  // nullptr: no record yet, the save adds one
    } cases[] = {{"a stored note is modified", "wxid_a", "old"},
                 {"a new note is added", "wxid_b", nullptr}};
    StoredNotes expected{{"wxid_a", "old"}};
    // Longer than one memo block: the write needs blocks beyond the note's own.
    std::string longer;
    for (int i = 0; i < 300; ++i) longer += cp936("字");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showContact(c.id);
        runJobs();
        layer.type(names::kMainWindow, names::kNoteBox, longer);
        const std::string typed = std::string(c.stored ? c.stored : "") + longer;
        const size_t boxes = layer.messageBoxes().size();
        const uint64_t sleptBefore = clock.totalSleptMs();
        auto other = holdMemoHeader();
        loseFocus();
        runJobs();
        EXPECT_EQ(status(), cp936("未保存"));
        EXPECT_EQ(noteText(), typed);
        ASSERT_EQ(layer.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(layer.messageBoxes().back().text, cp936("保存失败"));
        EXPECT_EQ(layer.messageBoxes().back().title, cp936("提醒"));
        // It waited out the lock for the whole time first, in the format's pauses.
        const uint64_t slept = clock.totalSleptMs() - sleptBefore;
        EXPECT_GE(slept, tables::locking::kSharedWriteRetryMs);
        EXPECT_LT(slept,
                  tables::locking::kSharedWriteRetryMs + tables::locking::kLongestRetryPauseMs);
        expectRetryPauses();
        // The client shows another conversation: the contact is held, and every tick
        // tries again without another message.
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Hold);
        runJobs();
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Hold);
        runJobs();
        EXPECT_EQ(status(), cp936("未保存"));
        EXPECT_EQ(layer.messageBoxes().size(), boxes + 1);
        other.reset();
        EXPECT_EQ(storedNotes(), expected);  // the refused tries wrote nothing
        keeper.retryFailed();                // a tick with the client back on the contact
        runJobs();
        EXPECT_EQ(status(), cp936("保存成功"));
        EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);
        if (c.stored) {
            expected[0].second = typed;
        } else {
            expected.emplace_back(c.id, typed);
        }
        EXPECT_EQ(storedNotes(), expected);
        keeper.retryFailed();  // nothing failed: nothing to start
        EXPECT_TRUE(jobs.empty());
    }
}

// A colleague's 刷新 holds a run for a moment: the save waits it out and says nothing.
TEST_F(Notes, Save_LockReleasedWithinTheRetries_SavesWithoutAWord) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdMemoHeader();
    clock.onSleep([&](uint32_t) {
        if (clock.totalSleptMs() >= 300) other.reset();
    });
    loseFocus();
    runJobs();
    EXPECT_EQ(status(), cp936("保存成功"));
    EXPECT_TRUE(layer.messageBoxes().empty());
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "typed"}}));
    EXPECT_GE(clock.sleeps().size(), 2u);
    EXPECT_LT(clock.totalSleptMs(), tables::locking::kSharedWriteRetryMs);
    expectRetryPauses();
}

// The status says what the table holds: text typed while the save ran is not saved.
TEST_F(Notes, Save_TextTypedWhileItRan_StaysUnsaved) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, "first");
    loseFocus();
    layer.type(names::kMainWindow, names::kNoteBox, " second");
    runJobs();
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "first"}}));
    EXPECT_EQ(status(), cp936("未保存"));
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Wait);  // saves " second" first
    runJobs();
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "first second"}}));
    EXPECT_EQ(keeper.saveBeforeChange(), BeforeChange::Change);
}

// Two focus losses start two saves; whichever worker ends first, the older one writes
// nothing once the later has begun, so the later text is what stays.
TEST_F(Notes, Saves_OnlyTheLatestWrites_WhateverOrderTheyRunIn) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    for (bool latestFirst : {false, true}) {
        SCOPED_TRACE(latestFirst);
        layer.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string("older"));
        loseFocus();
        layer.type(names::kMainWindow, names::kNoteBox, " and later");
        loseFocus();
        ASSERT_EQ(jobs.size(), 2u);
        if (latestFirst) std::swap(jobs[0], jobs[1]);
        runJobs();
        EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "older and later"}}));
        EXPECT_EQ(status(), cp936("保存成功"));
        EXPECT_TRUE(layer.messageBoxes().empty());
    }
}

// On real threads: while the save waits out a lock on its worker, the UI thread goes
// on, takes the tables between the worker's tries, and the tick holds the contact.
TEST_F(Notes, SaveOnAWorker_WhileALockRefusesIt_TheUiThreadGoesOn) {
    openTables();
    std::mutex m;
    std::condition_variable cv;
    bool pausing = false, go = false;
    int ended = 0;
    std::vector<std::thread> workers;
    NoteKeeper k{layer, registry, clock, {}, [&](std::function<void()> job) {
                     workers.emplace_back([&, job = std::move(job)] {
                         job();
                         std::lock_guard lock(m);
                         ++ended;
                         cv.notify_all();
                     });
                     return true;
                 }};
    k.bindEvents();
    showContact("wxid_a", &k);
    for (auto& w : workers) w.join();
    workers.clear();
    layer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdMemoHeader();
    clock.onSleep([&](uint32_t) {
        std::unique_lock lock(m);
        pausing = true;
        cv.notify_all();
        cv.wait(lock, [&] { return go; });
    });
    loseFocus();
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return pausing || ended == 2; });
        if (!pausing) go = true;
    }
    EXPECT_TRUE(pausing) << "the save ended without waiting for the lock";
    {
        tablework::TableTurn turn = tablework::takeTablesOnUiThread(layer, registry);
        EXPECT_TRUE(turn.owns_lock());
    }
    BeforeChange answer = BeforeChange::Change;
    layer.runOnUiThread([&] { answer = k.saveBeforeChange(); });
    EXPECT_EQ(answer, BeforeChange::Wait);
    EXPECT_EQ(status(), cp936("未保存"));
    other.reset();
    {
        std::lock_guard lock(m);
        go = true;
    }
    cv.notify_all();
    for (auto& w : workers) w.join();
    EXPECT_EQ(status(), cp936("保存成功"));
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "typed"}}));
    layer.runOnUiThread([&] { answer = k.saveBeforeChange(); });
    EXPECT_EQ(answer, BeforeChange::Change);
}

// The failed save's message box runs ticks in its loop, and takes the focus from the
// note box: nothing may start a second save or let the contact change under the box.
TEST_F(Notes, SaveBeforeChange_WhileASaveShowsItsMessage_HoldsTheChange) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdNoteTableByte(kHeaderLockByte);
    std::vector<BeforeChange> answers;
    layer.whileMessageBoxOpen([&](const ui::ShownMessageBox&) {
        answers.push_back(keeper.saveBeforeChange());
        keeper.retryFailed();
        loseFocus();
    });
    loseFocus();
    runJobs();
    EXPECT_EQ(answers, std::vector<BeforeChange>{BeforeChange::Hold});
    EXPECT_EQ(layer.messageBoxes().size(), 1u);
    EXPECT_TRUE(jobs.empty());
}

TEST_F(Notes, Loads_OnlyTheLatestFillsTheBox_WhateverOrderTheyEndIn) {
    openTables();
    storeNote("wxid_a", "note a");
    storeNote("wxid_b", "note b");
    for (bool latestFirst : {false, true}) {
        SCOPED_TRACE(latestFirst);
        showContact("wxid_a");
        showContact("wxid_b");
        ASSERT_EQ(jobs.size(), 2u);
        if (latestFirst) std::swap(jobs[0], jobs[1]);
        jobs.front()();
        jobs.pop_front();
        // The first job to end was the superseded one: the box is still loading.
        EXPECT_EQ(noteText(), latestFirst ? "note b" : cp936("加载中..."));
        runJobs();
        EXPECT_EQ(noteText(), "note b");
    }
}

TEST_F(Notes, Save_ModifiesTheFirstMatchOrAddsUnderTheShownId) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_a", "old");
    storeNote("wxid_a", "second");
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, " + more");
    EXPECT_EQ(status(), cp936("未保存"));
    loseFocus();
    EXPECT_EQ(status(), cp936("未保存"));  // until the worker has saved it
    runJobs();
    EXPECT_EQ(status(), cp936("保存成功"));
    showContact("wxid_new");
    runJobs();
    loseFocus();  // an empty note is saved too
    runJobs();
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"wxid_a", "old + more"}, {"wxid_a", "second"}, {"wxid_new", ""}}));
}

TEST_F(Notes, Save_WhileLoading_SavesNothing) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    loseFocus();
    EXPECT_TRUE(storedNotes().empty());
    EXPECT_EQ(status(), "");
}

// Disabling the focused box takes its focus: the tracker has named the new contact, and
// the box still holds the old one's note.
TEST_F(Notes, Save_WhenDisablingTakesTheFocus_SavesNothingUnderTheNewContact) {
    openTables();
    keeper.bindEvents();
    storeNote("wxid_a", "note of a");
    showContact("wxid_a");
    runJobs();
    layer.focus(names::kMainWindow, names::kNoteBox);
    layer.runOnUiThread([&] {
        layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, std::string("wxid_b"));
        layer.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
    });
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "note of a"}}));
}

TEST_F(Notes, Save_Failing_ShowsSaveFailedAndKeepsTheText) {
    const struct {
        const char* what;
        bool noteTableOpen;
    } cases[] = {{"the table cannot be written", true}, {"the note table is not open", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimDisk d;
        platform::SimFileSystem f{d};
        tables::TableRegistry r{f, clock};
        ui::HeadlessWindowLayer l;
        ASSERT_TRUE(l.load(ui::mainWindowForm()));
        ASSERT_TRUE(tables::createTable(f, "/run/" + cp936("用户备注.edb"),
                                        {{cp936("用户WXID"), tables::FieldKind::Text, 40},
                                         {cp936("便签"), tables::FieldKind::Memo, 0}}));
        if (c.noteTableOpen) {
            ASSERT_TRUE(NoteKeeper::openTable(l, r, "/run"));
        }
        NoteKeeper k{l, r, clock, {}, [](std::function<void()> job) {
                         job();
                         return true;
                     }};
        k.bindEvents();
        l.type(names::kMainWindow, names::kNoteBox, "typed");
        d.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
               platform::SimRepeat::ForGood);
        l.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus);
        EXPECT_EQ(
            std::get<std::string>(l.get(names::kMainWindow, names::kNoteStatus, Property::Caption)),
            cp936("保存失败"));
        ASSERT_EQ(l.messageBoxes().size(), 1u);
        EXPECT_EQ(l.messageBoxes()[0].text, cp936("保存失败"));
        EXPECT_EQ(l.messageBoxes()[0].title, cp936("提醒"));
        EXPECT_EQ(std::get<std::string>(l.get(names::kMainWindow, names::kNoteBox, Property::Text)),
                  "typed");
        // No lock stood in the way: nothing was waited for.
        EXPECT_TRUE(clock.sleeps().empty());
        // The typed text is not dropped for the next contact's note: saved again first,
        // and the contact held while that fails.
        EXPECT_EQ(k.saveBeforeChange(), BeforeChange::Hold);
        EXPECT_EQ(std::get<std::string>(l.get(names::kMainWindow, names::kNoteBox, Property::Text)),
                  "typed");
    }
}

TEST_F(Notes, MayClose_SavesOnlyAnUnsavedNote_UnderTheIdItWasTypedFor) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    EXPECT_TRUE(keeper.mayClose());
    EXPECT_TRUE(storedNotes().empty());
    layer.type(names::kMainWindow, names::kNoteBox, "for a");
    EXPECT_TRUE(keeper.mayClose());
    EXPECT_TRUE(jobs.empty());  // saved here, before the window goes
    EXPECT_TRUE(layer.questions().empty());
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "for a"}}));
}

TEST_F(Notes, ClosingTheMainWindow_SavesAnUnsavedNoteFirst) {
    app::CreationSeams seams;
    seams.endProcess = [this](int code) { exitCodes.push_back(code); };
    ui::HeadlessWindowLayer appLayer;
    NoteKeeper appKeeper{appLayer, registry, clock, seams.endProcess,
                         [](std::function<void()> job) {
                             job();
                             return true;
                         }};
    ASSERT_EQ(app::runApplication(appLayer, registry, "/run", seams, {&appKeeper, nullptr}), 0);
    appLayer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, std::string("wxid_a"));
    appLayer.type(names::kMainWindow, names::kNoteBox, "typed, then Esc");
    appLayer.pressKey(names::kMainWindow, names::kNoteBox, ui::Key::Escape);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "typed, then Esc"}}));
}

// The program's main window over the same tables, with the note keeper wired as the
// program wires it, showing contact wxid_a; the test closes it.
class Closing : public Notes {
protected:
    Closing() {
        seams.endProcess = [this](int code) { exitCodes.push_back(code); };
        EXPECT_EQ(app::runApplication(appLayer, registry, "/run", seams, {&appKeeper, nullptr}), 0);
        appLayer.set(names::kMainWindow, names::kWxidLabel, Property::Caption,
                     std::string("wxid_a"));
    }
    void pressEscape() { appLayer.pressKey(names::kMainWindow, names::kNoteBox, ui::Key::Escape); }
    std::string appText(const char* control, Property property) {
        return std::get<std::string>(appLayer.get(names::kMainWindow, control, property));
    }

    app::CreationSeams seams;
    ui::HeadlessWindowLayer appLayer;
    NoteKeeper appKeeper{appLayer, registry, clock, [this](int code) { exitCodes.push_back(code); },
                         jobs.starter()};
};

// A note that still cannot be saved is given up only when the operator says so.
TEST_F(Closing, NoteThatCannotBeSaved_AsksFirst_NoKeepsTheWindowWithTheText) {
    const struct {
        const char* what;
        bool lock;  // else the disk is full
        const char* status;
    } cases[] = {{"another process holds the memo header", true, "未保存"},
                 {"the disk is full", false, "保存失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        appLayer.type(names::kMainWindow, names::kNoteBox, "typed");
        const size_t asked = appLayer.questions().size();
        const uint64_t sleptBefore = clock.totalSleptMs();
        std::unique_ptr<platform::File> other;
        if (c.lock) {
            other = holdMemoHeader();
        } else {
            disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
                      platform::SimRepeat::ForGood);
        }
        appLayer.answerQuestions([](const ui::ShownMessageBox&) { return false; });
        pressEscape();
        ASSERT_EQ(appLayer.questions().size(), asked + 1);
        EXPECT_EQ(appLayer.questions().back().text, cp936("备注没有保存，仍要关闭吗？"));
        EXPECT_EQ(appLayer.questions().back().title, cp936("提醒"));
        EXPECT_TRUE(appLayer.isOpen(names::kMainWindow));
        EXPECT_TRUE(exitCodes.empty());
        EXPECT_EQ(appText(names::kNoteBox, Property::Text), "typed");
        EXPECT_EQ(appText(names::kNoteStatus, Property::Caption), cp936(c.status));
        EXPECT_TRUE(appLayer.messageBoxes().empty());  // the question says it
        EXPECT_TRUE(jobs.empty());
        if (c.lock) {
            EXPECT_GE(clock.totalSleptMs() - sleptBefore, tables::locking::kSharedWriteRetryMs);
            expectRetryPauses();
        } else {
            EXPECT_EQ(clock.totalSleptMs(), sleptBefore);
        }
        other.reset();
        disk.clearFaults();
        EXPECT_TRUE(storedNotes().empty());
        appLayer.set(names::kMainWindow, names::kNoteBox, Property::Text, std::string());
    }
    // Yes lets the note go, and the window with it.
    appLayer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdMemoHeader();
    appLayer.answerQuestions([](const ui::ShownMessageBox&) { return true; });
    pressEscape();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    other.reset();
    EXPECT_TRUE(storedNotes().empty());
}

// 保存失败 after a focus loss with nothing typed: the box holds what was loaded, and
// nothing is lost by closing.
TEST_F(Closing, SaveFailedWithNothingTyped_ClosesWithoutAsking) {
    disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
              platform::SimRepeat::ForGood);
    appLayer.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus);
    runJobs();
    ASSERT_EQ(appText(names::kNoteStatus, Property::Caption), cp936("保存失败"));
    pressEscape();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(appLayer.questions().empty());
}

TEST_F(Closing, LockReleasedWithinTheRetries_SavesAndClosesWithoutAsking) {
    appLayer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdMemoHeader();
    clock.onSleep([&](uint32_t) {
        if (clock.totalSleptMs() >= 300) other.reset();
    });
    pressEscape();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(appLayer.questions().empty());
    EXPECT_LT(clock.totalSleptMs(), tables::locking::kSharedWriteRetryMs);
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "typed"}}));
}

// The close saves the latest text itself; the save a focus loss started earlier writes
// nothing more when its worker gets to it, so it cannot put the older text back.
TEST_F(Closing, SaveUnderWay_TheCloseSavesTheLatestText_TheOlderWritesNothing) {
    appLayer.type(names::kMainWindow, names::kNoteBox, "first");
    appLayer.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus);
    ASSERT_EQ(jobs.size(), 1u);
    appLayer.type(names::kMainWindow, names::kNoteBox, " and more");
    pressEscape();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    runJobs();
    EXPECT_EQ(storedNotes(), (StoredNotes{{"wxid_a", "first and more"}}));
    EXPECT_TRUE(appLayer.messageBoxes().empty());
    EXPECT_TRUE(appLayer.questions().empty());
}

TEST_F(Notes, AnIdThatIsNoText_IsAFatalDataError) {
    platform::SimDisk d;
    platform::SimFileSystem f{d};
    tables::TableRegistry r{f, clock};
    ASSERT_TRUE(tables::createTable(f, "/run/" + cp936("用户备注.edb"),
                                    {{cp936("用户WXID"), tables::FieldKind::Double, 8},
                                     {cp936("便签"), tables::FieldKind::Memo, 0}}));
    ASSERT_TRUE(NoteKeeper::openTable(layer, r, "/run"));
    ASSERT_TRUE(r.addRecord({FieldValue::real(1), FieldValue::text("n")}));
    NoteKeeper k{layer, r, clock, [this](int code) { exitCodes.push_back(code); },
                 [](std::function<void()> job) {
                     job();
                     return true;
                 }};
    k.startLoad();
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    ASSERT_EQ(layer.messageBoxes().size(), 1u);
    EXPECT_EQ(layer.messageBoxes()[0].text, cp936("数据类型错误"));
}

// A real worker loads, holding the tables and then filling the box on the UI thread,
// while a handler on the UI thread saves, which needs the tables: both must finish.
TEST_F(Notes, WorkerLoadAndUiSave_AtOnce_NeitherWaitsForTheOther) {
    openTables();
    storeNote("wxid_a", "stored");
    std::vector<std::thread> workers;
    NoteKeeper k{layer, registry, clock, {}, [&](std::function<void()> job) {
                     workers.emplace_back(std::move(job));
                     return true;
                 }};
    k.bindEvents();
    for (int round = 0; round < 50; ++round) {
        showContact("wxid_a", &k);
        layer.type(names::kMainWindow, names::kNoteBox, "x");  // typed over the loading text
        layer.raise(names::kMainWindow, names::kNoteBox, ui::Event::LostFocus);
    }
    for (auto& w : workers) w.join();
    // The latest load filled the box; saves went to the one record of the contact.
    EXPECT_FALSE(noteBoxDisabled());
    EXPECT_TRUE(status() == "" || status() == cp936("保存成功")) << status();
    auto stored = storedNotes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "wxid_a");
    EXPECT_EQ(stored[0].second.rfind("stored", 0), 0u) << stored[0].second;
}

}  // namespace
}  // namespace veskaro::notes
