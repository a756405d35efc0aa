// A tick under a start-up message box can start a note load before the tables are
// open: the load's select must never meet an open that grows the registry. Built with
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "notes/NoteKeeper.h"
#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/list/ReplyList.h"
#include "tables/TableFiles.h"
#include "ui/forms/Forms.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro {
namespace {

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(StartupOpens, BothTablesOpenOnlyWhileNoLoadHasTheTables) {
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    tables::TableRegistry registry{files, clock};
    for (const char* name : {"用户备注.edb", "常用回复.edb"}) {
        ASSERT_TRUE(tables::createTable(
            files, "/run/" + cp936(name),
            {{"a", tables::FieldKind::Text, 40}, {"b", tables::FieldKind::Memo, 0}}));
    }
    ui::HeadlessWindowLayer layer;
    ASSERT_TRUE(layer.load(ui::mainWindowForm()));

    // A note load holds the turn while the UI thread opens the tables.
    std::atomic<bool> held{false};
    bool sameThroughout = false;
    std::thread load([&] {
        std::lock_guard<std::mutex> turn(registry.sequences());
        held = true;
        const bool before = registry.select("mark") || registry.select("reply");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool after = registry.select("mark") || registry.select("reply");
        sameThroughout = before == after;
    });
    while (!held) std::this_thread::yield();
    EXPECT_TRUE(notes::NoteKeeper::openTable(layer, registry, "/run"));
    EXPECT_TRUE(replies::ReplyList::openTable(layer, registry, "/run", {}));
    load.join();
    EXPECT_TRUE(sameThroughout);
    EXPECT_TRUE(registry.select("mark"));
    EXPECT_TRUE(registry.select("reply"));
    EXPECT_TRUE(layer.messageBoxes().empty());
}

}  // namespace
}  // namespace veskaro
