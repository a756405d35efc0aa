// A reply save that meets another process's lock waits on its worker, not on the UI
// thread: meanwhile the tables' turn is free for the tick, the window can be used, and
// the outcome comes back once the lock is gone. Built with ThreadSanitizer too.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Cp936.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/Replies.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"
#include "tablework/TableTurn.h"
#include "ui/forms/Forms.h"
#include "ui/forms/Names.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro {
namespace {

namespace names = ui::names;
using tables::FieldValue;
using ui::Property;

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(WritesOffTheUiThread, ASaveWaitingForALock_LeavesTheUiThreadFree) {
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    const std::string table = "/run/" + cp936("常用回复.edb");
    ASSERT_TRUE(tables::createTable(files, table,
                                    {{cp936("编号"), tables::FieldKind::Double, 8},
                                     {cp936("分类"), tables::FieldKind::Memo, 0},
                                     {cp936("正文"), tables::FieldKind::Memo, 0}}));
    ASSERT_EQ(registry.open(table, "reply"), 1);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(registry.addRecord(
            {FieldValue::real(i), FieldValue::text("A"), FieldValue::text(std::to_string(i))}));
    }
    ui::HeadlessWindowLayer layer;
    ASSERT_TRUE(layer.load(ui::mainWindowForm()));
    std::vector<std::thread> workers;  // started and joined on this thread only
    platform::SimDesktop desktop;
    platform::SimClipboard clipboard{&desktop};
    std::vector<int> exitCodes;
    replies::Replies replies{layer,
                             registry,
                             desktop,
                             clipboard,
                             clock,
                             files,
                             [&](int code) { exitCodes.push_back(code); },
                             [&](std::function<void()> job) {
                                 workers.emplace_back(std::move(job));
                                 return true;
                             }};
    replies.bindEvents(layer);
    replies.list.fill();
    layer.set(names::kMainWindow, names::kReplyList, Property::SelectedRow, 1);
    layer.raise(names::kMainWindow, names::kEditItem, ui::Event::Chosen);
    layer.set(names::kReplyEditor, names::kEditorBody, Property::Text, std::string("changed"));

    // Another process holds the second record; the worker stays in its first pause until
    // the test lets it go on.
    ASSERT_TRUE(registry.select("reply"));
    const std::optional<tables::TableInfo> info = registry.describe();
    ASSERT_TRUE(info);
    auto held = platform::holdByteAsAnotherProcess(
        disk, table, tables::format::dataStart(3) + uint64_t(info->recordSize));
    ASSERT_TRUE(held);
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false, goOn = false;
    clock.onSleep([&](uint32_t) {
        std::unique_lock lock(mutex);
        paused = true;
        changed.notify_all();
        changed.wait(lock, [&] { return goOn; });
    });
    layer.raise(names::kReplyEditor, names::kEditorSave, ui::Event::Clicked);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return paused; });
    }
    EXPECT_TRUE(tablework::tryTakeTables(registry).owns_lock());  // the tick would get its turn
    EXPECT_TRUE(layer.flag(names::kReplyEditor, names::kEditorSave, Property::Disabled));
    EXPECT_TRUE(layer.messageBoxes().empty());
    layer.close(names::kReplyEditor);  // the operator may close the editor meanwhile

    held.reset();
    {
        std::lock_guard lock(mutex);
        goOn = true;
    }
    changed.notify_all();
    for (auto& w : workers) w.join();
    ASSERT_EQ(layer.messageBoxes().size(), 1u);
    EXPECT_EQ(layer.messageBoxes()[0].text, cp936("修改成功"));
    ASSERT_TRUE(registry.select("reply"));
    registry.goToFirst();
    ASSERT_TRUE(registry.skip());
    EXPECT_EQ(registry.readField(cp936("正文")).asBytes(), "changed");
    EXPECT_TRUE(exitCodes.empty());
}

}  // namespace
}  // namespace veskaro
