/*
 * Checks that a table stays whole when a change is cut short, and that opening it repairs the memo
 * file's free list. CrashSafety lets a memo change die at its first write, then on a new disk at
 * its second, and so on until the change gets through, and reopens the table after each. Reclaim
 * instead writes hand-made table and memo images whose free list or chains are sound or damaged,
 * opens them once and looks at the memo file's bytes.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"

namespace veskaro::tables {
namespace {

using namespace testing;
using platform::SimCall;

constexpr const char* kTable = "/sim/c.edb";
constexpr const char* kMemo = "/sim/c.EDT";

std::string valueOf(size_t length, char fill) { return std::string(length, fill); }

// Two records with memo values; then one change that "dies" at its nth write: that
// write and every later one fail, as when the process is killed.
struct Change {
    const char* name;
    size_t oldLength;
    size_t newLength;
};

class CrashSafety : public ::testing::TestWithParam<Change> {};

TEST_P(CrashSafety, ModifyDyingAtAnyWrite_ReopensConsistentWithWholeRecords) {
    const Change c = GetParam();
    // No upper bound is needed here: once nth is beyond the last write of the change, no write
    // fails, done is true and the loop ends. A change of five writes runs six times.
    for (uint32_t nth = 1;; ++nth) {
        SCOPED_TRACE("dies at write " + std::to_string(nth));
        SimWorld w;
        ASSERT_TRUE(
            createTable(w.files, kTable, {{"k", FieldKind::Text, 8}, {"m", FieldKind::Memo, 0}}));
        ASSERT_EQ(w.registry.open(kTable, "c"), 1);
        ASSERT_TRUE(
            w.registry.addRecord({FieldValue::text("a"), FieldValue::text(valueOf(1300, 'a'))}));
        ASSERT_TRUE(w.registry.addRecord(
            {FieldValue::text("b"), FieldValue::text(valueOf(c.oldLength, 'b'))}));
        ASSERT_TRUE(
            w.registry.addRecord({FieldValue::text("c"), FieldValue::text(valueOf(600, 'c'))}));
        w.registry.goToFirst();
        // Emptying the first record's 1300-byte value frees its blocks, so the change under test
        // can take blocks from the free list as well as from the file's end.
        ASSERT_TRUE(w.registry.modifyRecord({std::nullopt, FieldValue::text("")}));  // a free list
        w.registry.skip();

        w.disk.fail(SimCall::Write, nth, platform::FileError::HardwareFault,
                    platform::SimRepeat::ForGood);
        const bool done =
            w.registry.modifyRecord({std::nullopt, FieldValue::text(valueOf(c.newLength, 'n'))});
        w.disk.clearFaults();

        // The other registry opens the table before it is checked, because opening may put the
        // free list right; the check applies to what that open leaves.
        ASSERT_EQ(w.other.open(kTable, "c"), 1);
        EXPECT_EQ(checkTable(w.files, kTable), std::vector<std::string>{});
        w.other.skip();
        const std::string b = w.other.readField("m").asBytes();
        ASSERT_EQ(lastFailure().code, Failure::None);
        if (done) {
            EXPECT_EQ(b, valueOf(c.newLength, 'n'));
        } else {
            // The value is the old one or the new one, whole, never pieces of both.
            EXPECT_TRUE(b == valueOf(c.oldLength, 'b') || b == valueOf(c.newLength, 'n'))
                << b.size() << " bytes";
        }
        w.other.skip();
        // The third record took no part in the change, so its value must survive at whichever
        // write the change died.
        EXPECT_EQ(w.other.readField("m").asBytes(), valueOf(600, 'c'));
        if (done) break;
        // Stops a change that never succeeds from looping for ever.
        ASSERT_LT(nth, 40u);
    }
}

const Change kChanges[] = {
    {"Grow", 700, 2100},
    {"Shrink", 2100, 300},
    {"ShrinkToEmpty", 1200, 0},
    {"FromEmpty", 0, 1600},
};

// The names become part of the test names, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Changes, CrashSafety, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

class Reclaim : public ::testing::Test {
protected:
    // One record whose memo holds blocks 1 and 2; the memo file also has blocks 3 and 4.
    void put(int32_t freeHead, int32_t freeCount, std::vector<std::pair<int32_t, int32_t>> links,
             int32_t lengthOf3 = 0) {
        TableImage t = noteTable();
        MemoImage m;
        Bytes r = record(48, 1);
        // 900 bytes take two blocks, so the chain is 1 then 2 and the two blocks added next become
        // 3 and 4.
        putI32(r, 44, m.addChain(valueOf(900, 'x')));
        m.addBlock(0, 0, "");
        m.addBlock(0, 0, "");
        // Applied after the chain is built, so a link may also overwrite the chain's own: {2, 2}
        // makes block 2 lead to itself.
        for (auto [block, next] : links) putI32(m.blocks[size_t(block)], 4, next);
        putI32(m.blocks[3], 8, lengthOf3);
        m.freeHead = freeHead;
        m.freeCount = freeCount;
        t.records = {r};
        t.recordCount = 1;
        t.nextSerial = 2;
        world.disk.write("/sim/n.edb", t.bytes());
        memoBefore = m.bytes();
        world.disk.write("/sim/n.EDT", memoBefore);
    }
    Bytes memo() { return *world.disk.read("/sim/n.EDT"); }
    SimWorld world;
    Bytes memoBefore;
};

TEST_F(Reclaim, Open_BlocksHeldByNothing_PutOntoTheFreeList) {
    put(0, 0, {});
    ASSERT_FALSE(checkTable(world.files, "/sim/n.edb").empty());
    ASSERT_EQ(world.registry.open("/sim/n.edb", "n"), 1);
    // The list now starts at block 3 and counts two blocks, 3 and 4; blocks 1 and 2 still belong
    // to the record.
    EXPECT_EQ(getI32(memo(), 24), 3);
    EXPECT_EQ(getI32(memo(), 20), 2);
    EXPECT_TRUE(checkTable(world.files, "/sim/n.edb").empty());
    EXPECT_EQ(world.registry.readField(cp936("便签")).asBytes(), valueOf(900, 'x'));
}

TEST_F(Reclaim, Open_FreeListRunningIntoAChain_Rebuilt) {
    put(3, 2, {{3, 2}});  // 3 leads into the chain's block 2
    ASSERT_EQ(world.registry.open("/sim/n.edb", "n"), 1);
    EXPECT_TRUE(checkTable(world.files, "/sim/n.edb").empty());
    EXPECT_EQ(world.registry.readField(cp936("便签")).asBytes(), valueOf(900, 'x'));
}

TEST_F(Reclaim, Open_SoundFreeList_WritesNothing) {
    put(3, 2, {{3, 4}});
    // Counting starts here, so a write made by the open itself would show.
    world.disk.resetCalls();
    ASSERT_EQ(world.registry.open("/sim/n.edb", "n"), 1);
    EXPECT_EQ(world.disk.calls(SimCall::Write), 0u);
    EXPECT_EQ(memo(), memoBefore);
}

TEST_F(Reclaim, Open_DamagedChainElsewhere_TakesNothingBack) {
    put(0, 0, {{2, 2}});  // the record's chain loops on block 2
    ASSERT_EQ(world.registry.open("/sim/n.edb", "n"), 1);
    // With a looping chain it cannot be told which blocks are in use, so blocks 3 and 4 stay where
    // they are although nothing holds them.
    EXPECT_EQ(memo(), memoBefore);
}

}  // namespace
}  // namespace veskaro::tables
