// Note loads on their workers against reply operations on the UI thread, on one
// registry: every table sequence is whole, neither side waits for the other, and the
// note box ends with the note of the contact shown. Built with ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "notes/NoteKeeper.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/Replies.h"
#include "tables/TableFiles.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro {
namespace {

namespace names = ui::names;
using tables::FieldValue;
using ui::Property;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(LoadsAgainstReplies, ManyOverlappingLoadsWhileRepliesAreFilledEditedAndDeleted) {
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    ASSERT_TRUE(tables::createTable(files, "/run/" + cp936("用户备注.edb"),
                                    {{cp936("用户WXID"), tables::FieldKind::Text, 40},
                                     {cp936("便签"), tables::FieldKind::Memo, 0}}));
    ASSERT_TRUE(tables::createTable(files, "/run/" + cp936("常用回复.edb"),
                                    {{cp936("编号"), tables::FieldKind::Double, 8},
                                     {cp936("分类"), tables::FieldKind::Memo, 0},
                                     {cp936("正文"), tables::FieldKind::Memo, 0}}));
    ui::HeadlessWindowLayer layer;
    ASSERT_TRUE(layer.load(ui::mainWindowForm()));
    ASSERT_TRUE(notes::NoteKeeper::openTable(layer, registry, "/run"));
    ASSERT_EQ(registry.open("/run/" + cp936("常用回复.edb"), "reply"), 1);
    ASSERT_TRUE(registry.select("mark"));
    for (int i = 0; i < 40; ++i) {
        const std::string id = "wxid_" + std::to_string(i);
        ASSERT_TRUE(registry.addRecord({FieldValue::text(id), FieldValue::text("note of " + id)}));
    }
    ASSERT_TRUE(registry.select("reply"));
    for (int i = 1; i <= 30; ++i) {
        ASSERT_TRUE(registry.addRecord({FieldValue::real(i), FieldValue::text(i % 2 ? "A" : "B"),
                                        FieldValue::text("reply " + std::to_string(i))}));
    }

    std::mutex workersMutex;
    std::vector<std::thread> workers;
    std::vector<int> exitCodes;
    auto startWorker = [&](std::function<void()> job) {
        std::lock_guard lock(workersMutex);
        workers.emplace_back(std::move(job));
        return true;
    };
    notes::NoteKeeper notes{layer, registry, clock, [&](int code) { exitCodes.push_back(code); },
                            startWorker};
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    replies::Replies replies{layer,
                             registry,
                             desktop,
                             clipboard,
                             clock,
                             files,
                             [&](int code) { exitCodes.push_back(code); },
                             startWorker};
    replies.bindEvents(layer);
    layer.whileMessageBoxOpen([](const ui::ShownMessageBox&) {});

    // A delete or save runs on a worker and ends with its message. The next one waits
    // for it, so that each delete picks a row of a list refilled after the one before;
    // the rounds in between run against it.
    size_t writes = 0;
    auto awaitWrites = [&] {
        while (layer.messageBoxes().size() < writes)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    std::string shown;
    for (int round = 0; round < 60; ++round) {
        // A change of contact, as the tracker makes it, on the UI turn.
        shown = "wxid_" + std::to_string(round % 45);  // some have no note
        layer.runOnUiThread([&] {
            layer.set(names::kMainWindow, names::kWxidLabel, Property::Caption, shown);
            layer.set(names::kMainWindow, names::kNoteStatus, Property::Caption, std::string());
            layer.set(names::kMainWindow, names::kNoteBox, Property::Disabled, true);
            layer.set(names::kMainWindow, names::kNoteBox, Property::Text, cp936("加载中..."));
            notes.startLoad();
        });
        // Reply work on the UI thread meanwhile.
        if (round % 10 == 3 || round % 10 == 7) awaitWrites();
        layer.raise(names::kMainWindow, names::kRefreshButton, ui::Event::Clicked);
        layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
        if (round % 10 == 3) {
            layer.set(names::kMainWindow, names::kReplyList, Property::SelectedRow, 0);
            layer.raise(names::kMainWindow, names::kDeleteItem, ui::Event::Chosen);
            ++writes;
        }
        if (round % 10 == 7) {
            layer.set(names::kMainWindow, names::kReplyList, Property::SelectedRow, -1);
            layer.load(ui::replyEditorForm());
            layer.raise(names::kReplyEditor, names::kEditorSave, ui::Event::Clicked);
            layer.close(names::kReplyEditor);
            ++writes;
        }
    }
    awaitWrites();
    {
        std::lock_guard lock(workersMutex);
        for (auto& w : workers) w.join();
    }

    EXPECT_TRUE(exitCodes.empty());
    EXPECT_FALSE(
        std::get<bool>(layer.get(names::kMainWindow, names::kNoteBox, Property::Disabled)));
    const int last = 59 % 45;
    EXPECT_EQ(std::get<std::string>(layer.get(names::kMainWindow, names::kNoteBox, Property::Text)),
              last < 40 ? "note of wxid_" + std::to_string(last) : "");
    // Six deletions and six additions: still thirty replies, all whole.
    replies.list.fill();
    EXPECT_EQ(layer.rowCount(names::kMainWindow, names::kReplyList), 30);
    ASSERT_TRUE(registry.select("mark"));
    EXPECT_EQ(registry.recordCount(), 40);
}

}  // namespace
}  // namespace veskaro
