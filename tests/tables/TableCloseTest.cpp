#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;
using platform::FileError;
using platform::SimCall;
using platform::SimRepeat;

// A table of one int field "n" holding 10, 20, 30, ... in count records.
TableImage numbers(int32_t count) {
    TableImage t;
    t.recordSize = 8;
    t.fields = {{"n", 3, 4, 4}};
    for (int32_t i = 0; i < count; ++i) {
        Bytes r = record(8, i + 1);
        putI32(r, 4, 10 * (i + 1));
        t.records.push_back(r);
    }
    t.recordCount = count;
    t.nextSerial = count + 1;
    return t;
}

class TableClose : public ::testing::Test {
protected:
    // Tables a, b and c at /sim/a.edb ... with 1, 2 and 3 records, opened in that order.
    static void openThree(SimWorld& w) {
        for (int32_t i = 0; i < 3; ++i) {
            const std::string name(1, char('a' + i));
            w.disk.write(path(name), numbers(i + 1).bytes());
            ASSERT_EQ(w.registry.open(path(name), name), 1);
        }
    }
    static std::string path(const std::string& name) { return "/sim/" + name + ".edb"; }
    TableRegistry& reg() { return world.registry; }
    SimWorld world;
};

TEST_F(TableClose, TheCurrentTable_LeavesNoneCurrentAndItsPathFreeForTheNextOpen) {
    openThree(world);
    ASSERT_TRUE(reg().close("c"));
    EXPECT_EQ(lastFailure().code, Failure::None);
    reg().goToFirst();
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentTable);
    EXPECT_EQ(reg().recordCount(), 0);
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentTable);
    EXPECT_FALSE(reg().select("c"));
    EXPECT_TRUE(reg().select("b"));
    EXPECT_EQ(reg().recordCount(), 2);
    ASSERT_EQ(reg().open(path("c"), "c"), 1);
    EXPECT_EQ(reg().recordCount(), 3);
}

// Each by its alias, title or path, as select finds it; the others stay open, the current
// one current with its cursor, whichever place the closed one had among them.
TEST_F(TableClose, AnotherTable_KeepsTheCurrentOneWithItsCursorAndTheRestOpen) {
    const struct {
        const char* current;
        const char* closed;
        const char* name;
    } cases[] = {
        {"c", "a", "a"}, {"a", "c", "C"}, {"c", "b", "/sim/b.edb"}, {"a", "b", "/SIM/B.EDB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " closing " + c.closed);
        SimWorld w;
        openThree(w);
        ASSERT_TRUE(w.registry.select(c.current));
        ASSERT_TRUE(w.registry.skip(1));
        ASSERT_TRUE(w.registry.close(c.name));
        EXPECT_EQ(w.registry.cursor(), 1);
        EXPECT_EQ(w.registry.recordCount(), c.current[0] - 'a' + 1);
        for (const char* name : {"a", "b", "c"}) {
            EXPECT_EQ(w.registry.select(name), name[0] != c.closed[0]) << name;
        }
    }
}

TEST_F(TableClose, ANameNoTableHas_RefusedWithNothingClosed) {
    openThree(world);
    ASSERT_TRUE(reg().select("b"));
    ASSERT_TRUE(reg().skip(1));
    for (const char* name : {"", "d", "/sim/d.edb"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(reg().close(name));
        EXPECT_EQ(lastFailure().code, Failure::TableNotOpen);
        EXPECT_EQ(reg().cursor(), 1);
        EXPECT_EQ(reg().recordCount(), 2);
    }
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(reg().select(name)) << name;
}

// The handle of a file that was replaced keeps reading the old one, as a handle of a
// dropped share keeps failing: only an open anew reaches the file as it stands.
TEST_F(TableClose, ThenOpenedAgain_ReadsTheFileAsItStandsNowNotWhatTheOldHandleHeld) {
    world.disk.write(path("t"), numbers(1).bytes());
    ASSERT_EQ(reg().open(path("t"), "t"), 1);
    ASSERT_TRUE(world.disk.remove(path("t")));
    world.disk.write(path("t"), numbers(3).bytes());
    EXPECT_EQ(reg().recordCount(), 1);
    ASSERT_TRUE(reg().close("t"));
    ASSERT_EQ(reg().open(path("t"), "t"), 1);
    EXPECT_EQ(reg().recordCount(), 3);
    reg().goToFirst();
    ASSERT_TRUE(reg().skip(2));
    EXPECT_EQ(reg().readField("n").asInt(), 30);
}

// A device that went away fails every call, the header's lock too, at once and with the
// device's reason rather than a lock's; the table closes all the same, and once the device
// is back an open works.
TEST_F(TableClose, AfterTheDeviceWentAway_ClosesAndOpensAgainOnceItIsBack) {
    world.disk.write(path("t"), numbers(2).bytes());
    ASSERT_EQ(reg().open(path("t"), "t"), 1);
    for (SimCall call : {SimCall::Open, SimCall::Read, SimCall::Lock})
        world.disk.fail(call, 1, FileError::HardwareFault, SimRepeat::ForGood);
    EXPECT_EQ(reg().recordCount(), 0);
    EXPECT_EQ(lastFailure().code, Failure::HardwareFault);
    EXPECT_TRUE(world.clock.sleeps().empty());
    reg().goToFirst();
    EXPECT_FALSE(reg().walk([] { return true; }));
    EXPECT_EQ(lastFailure().code, Failure::HardwareFault);

    ASSERT_TRUE(reg().close("t"));
    EXPECT_EQ(reg().open(path("t"), "t"), 0);
    EXPECT_FALSE(isLockRefusal(lastFailure().code));
    world.disk.clearFaults();
    ASSERT_EQ(reg().open(path("t"), "t"), 1);
    EXPECT_EQ(reg().recordCount(), 2);
}

}  // namespace
}  // namespace veskaro::tables
