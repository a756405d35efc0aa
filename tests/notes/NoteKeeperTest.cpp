#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "app/Startup.h"
#include "notes/NoteKeeper.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::notes {
namespace {

namespace names = ui::names;
using tables::FieldValue;
using ui::Property;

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
    void runJobs() {
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }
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
    static constexpr uint64_t kHeaderLockByte = 16;
    static uint64_t firstRecordByte() { return tables::format::dataStart(2); }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    ui::HeadlessWindowLayer layer;
    std::vector<int> exitCodes;
    std::deque<std::function<void()>> jobs;  // workers, run when the test says
    NoteKeeper keeper{layer, registry, [this](int code) { exitCodes.push_back(code); },
                      [this](std::function<void()> job) {
                          jobs.push_back(std::move(job));
                          return true;
                      }};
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
        loseFocus();  // the operator clicks into the client
        keeper.saveIfUnsaved();
        keeper.retryFailedLoad();  // a tick while the byte is still held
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
        EXPECT_EQ(status(), cp936("未保存"));
        ASSERT_FALSE(layer.messageBoxes().empty());
        EXPECT_EQ(layer.messageBoxes().back().text, cp936("保存失败"));
        EXPECT_EQ(layer.messageBoxes().back().title, cp936("提醒"));
        EXPECT_EQ(noteText(), "old typed");
        other.reset();
        EXPECT_EQ(storedNotes(),
                  (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "old"}}));
    }
    EXPECT_TRUE(keeper.saveBeforeChange());
    EXPECT_EQ(status(), cp936("保存成功"));
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "old typed"}}));
}

TEST_F(Notes, SaveBeforeChange_NeverWaitsForTheTables_AndHoldsTheChangeWhileUnsaved) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    EXPECT_TRUE(keeper.saveBeforeChange());  // nothing typed: nothing to save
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
        EXPECT_FALSE(keeper.saveBeforeChange());
        done = true;
        worker.join();
    }
    EXPECT_TRUE(storedNotes().empty());
    EXPECT_EQ(status(), cp936("未保存"));
    {
        auto other = holdNoteTableByte(kHeaderLockByte);
        EXPECT_FALSE(keeper.saveBeforeChange());
    }
    EXPECT_TRUE(storedNotes().empty());
    EXPECT_TRUE(keeper.saveBeforeChange());
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "typed"}}));
}

// The failed save's message box runs ticks in its loop: the save before a change must
// neither start a second save nor let the contact change under the open box.
TEST_F(Notes, SaveBeforeChange_WhileASaveShowsItsMessage_HoldsTheChange) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    layer.type(names::kMainWindow, names::kNoteBox, "typed");
    auto other = holdNoteTableByte(kHeaderLockByte);
    std::vector<bool> answers;
    layer.whileMessageBoxOpen(
        [&](const ui::ShownMessageBox&) { answers.push_back(keeper.saveBeforeChange()); });
    loseFocus();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(layer.messageBoxes().size(), 1u);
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
    EXPECT_EQ(status(), cp936("保存成功"));
    showContact("wxid_new");
    runJobs();
    loseFocus();  // an empty note is saved too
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
        NoteKeeper k{l, r, {}, [](std::function<void()> job) {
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
    }
}

TEST_F(Notes, SaveIfUnsaved_SavesOnlyAnUnsavedNote_UnderTheIdItWasTypedFor) {
    openTables();
    keeper.bindEvents();
    showContact("wxid_a");
    runJobs();
    keeper.saveIfUnsaved();
    EXPECT_TRUE(storedNotes().empty());
    layer.type(names::kMainWindow, names::kNoteBox, "for a");
    keeper.saveIfUnsaved();
    EXPECT_EQ(storedNotes(),
              (std::vector<std::pair<std::string, std::string>>{{"wxid_a", "for a"}}));
}

TEST_F(Notes, ClosingTheMainWindow_SavesAnUnsavedNoteFirst) {
    app::CreationSeams seams;
    seams.endProcess = [this](int code) { exitCodes.push_back(code); };
    ui::HeadlessWindowLayer appLayer;
    NoteKeeper appKeeper{appLayer, registry, seams.endProcess, [](std::function<void()> job) {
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

TEST_F(Notes, AnIdThatIsNoText_IsAFatalDataError) {
    platform::SimDisk d;
    platform::SimFileSystem f{d};
    tables::TableRegistry r{f, clock};
    ASSERT_TRUE(tables::createTable(f, "/run/" + cp936("用户备注.edb"),
                                    {{cp936("用户WXID"), tables::FieldKind::Double, 8},
                                     {cp936("便签"), tables::FieldKind::Memo, 0}}));
    ASSERT_TRUE(NoteKeeper::openTable(layer, r, "/run"));
    ASSERT_TRUE(r.addRecord({FieldValue::real(1), FieldValue::text("n")}));
    NoteKeeper k{layer, r, [this](int code) { exitCodes.push_back(code); },
                 [](std::function<void()> job) {
                     job();
                     return true;
                 }};
    k.startLoad();
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    ASSERT_EQ(layer.messageBoxes().size(), 1u);
    EXPECT_EQ(layer.messageBoxes()[0].text, cp936("数据类型错误"));
}

// A real worker holds the tables and reads the label, which needs the UI thread, while
// a handler on the UI thread saves, which needs the tables: both must finish.
TEST_F(Notes, WorkerLoadAndUiSave_AtOnce_NeitherWaitsForTheOther) {
    openTables();
    storeNote("wxid_a", "stored");
    std::vector<std::thread> workers;
    NoteKeeper k{layer, registry, {}, [&](std::function<void()> job) {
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
