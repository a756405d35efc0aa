#include <gtest/gtest.h>

#include <algorithm>

#include "TableTestSupport.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/m.edb";
constexpr const char* kMemo = "/sim/m.EDT";

struct Block {
    int32_t prev, next, length;
};

class MemoChain : public ::testing::Test {
protected:
    void SetUp() override {
        TableImage t;
        t.fields = {{"m", 12, 4, 0}, {"b", 11, 8, 0}};
        t.recordSize = 12;
        world.disk.write(kTable, t.bytes());
        world.disk.write(kMemo, MemoImage{}.bytes());
        ASSERT_EQ(reg().open(kTable, "m"), 1);
    }
    TableRegistry& reg() { return world.registry; }
    Bytes memo() { return *world.disk.read(kMemo); }
    Block block(int32_t n) {
        Bytes m = memo();
        return {getI32(m, size_t(n) * 512), getI32(m, size_t(n) * 512 + 4),
                getI32(m, size_t(n) * 512 + 8)};
    }
    int32_t header(size_t at) { return getI32(memo(), at); }
    int32_t firstBlock(int32_t index, size_t fieldOffset = 4) {
        Bytes t = *world.disk.read(kTable);
        return getI32(t, 116 + 2 * 72 + size_t(index) * 12 + fieldOffset);
    }
    void modify(size_t length) {
        ASSERT_TRUE(reg().modifyRecord({FieldValue::text(std::string(length, 'v'))}));
    }
    SimWorld world;
};

TEST_F(MemoChain, Values_TakeOneBlockPerFiveHundredBytes) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(500, 'a'))}));
    EXPECT_EQ(header(16), 2);
    EXPECT_EQ(memo().size(), 2u * 512);
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(501, 'b'))}));
    EXPECT_EQ(header(16), 4);
    EXPECT_EQ(block(2).length, 500);
    EXPECT_EQ(block(2).next, 3);
    EXPECT_EQ(block(3).prev, 2);
    EXPECT_EQ(block(3).length, 1);
    EXPECT_EQ(block(3).next, 0);
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(501, 'b'));
    ASSERT_TRUE(reg().addRecord({FieldValue::text("")}));
    EXPECT_EQ(firstBlock(2), 0);
    EXPECT_EQ(header(16), 4);
}

TEST_F(MemoChain, ShorterValue_WrittenIntoNewBlocksThenTheOldChainFreed) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(900, 'a'))}));  // 1, 2
    modify(10);
    EXPECT_EQ(firstBlock(0), 3);
    EXPECT_EQ(block(3).length, 10);
    EXPECT_EQ(block(3).next, 0);
    EXPECT_EQ(header(16), 4);
    EXPECT_EQ(header(20), 2);
    EXPECT_EQ(header(24), 1);
    EXPECT_EQ(block(1).next, 2);
    EXPECT_EQ(block(2).length, 0);
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(10, 'v'));
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, OneBlockValue_RewrittenInItsBlockWithOneWrite) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text("abc")}));  // 1
    world.disk.resetCalls();
    modify(500);
    EXPECT_EQ(world.disk.calls(platform::SimCall::Write), 1u);
    EXPECT_EQ(firstBlock(0), 1);
    EXPECT_EQ(block(1).length, 500);
    EXPECT_EQ(memo().size(), 2u * 512);
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(500, 'v'));
}

TEST_F(MemoChain, RewriteFreeingTheLastBlock_TrimsTheTail) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(900, 'a'))}));  // 1, 2
    modify(10);                                                               // 3; 1, 2 free
    modify(600);  // takes 1 and 2 back; 3, the last block, is cut off
    EXPECT_EQ(firstBlock(0), 1);
    EXPECT_EQ(block(1).next, 2);
    EXPECT_EQ(header(16), 3);
    EXPECT_EQ(header(20), 0);
    EXPECT_EQ(header(24), 0);
    EXPECT_EQ(memo().size(), 3u * 512);
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(600, 'v'));
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, EmptyValue_FreesWholeChainAndStoresZero) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(1200, 'a'))}));
    ASSERT_TRUE(reg().addRecord({FieldValue::text("keep")}));  // block 4 stays in use
    reg().goToFirst();
    modify(0);
    EXPECT_EQ(firstBlock(0), 0);
    EXPECT_EQ(header(16), 5);
    EXPECT_EQ(header(20), 3);
    EXPECT_EQ(header(24), 1);
    EXPECT_EQ(block(1).prev, 0);
    EXPECT_EQ(block(1).next, 2);
    EXPECT_EQ(block(3).next, 0);
    EXPECT_EQ(block(2).length, 0);
    Bytes m = memo();
    EXPECT_TRUE(
        std::all_of(m.begin() + 512 + 12, m.begin() + 1024, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, LongerValue_TakesFreeBlocksBeforeGrowingTheFile) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(1000, 'a'))}));  // 1, 2
    ASSERT_TRUE(reg().addRecord({FieldValue::text("x")}));                     // 3
    reg().goToFirst();
    modify(0);  // 1 and 2 on the free list
    reg().skip();
    modify(1600);  // takes 1 and 2, then appends 4 and 5; frees 3
    EXPECT_EQ(header(20), 1);
    EXPECT_EQ(header(24), 3);
    EXPECT_EQ(header(16), 6);
    std::vector<int32_t> order;
    for (int32_t b = firstBlock(1); b != 0; b = block(b).next) order.push_back(b);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(1600, 'v'));
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, FreedBlocksInFront_LinkToOldFreeHead) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text("a")}));                    // 1
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(600, 'b'))}));  // 2, 3
    ASSERT_TRUE(reg().addRecord({FieldValue::text("c")}));                    // 4
    reg().goToFirst();
    modify(0);  // free list: 1
    reg().skip();
    modify(0);  // free list: 2, 3, 1
    EXPECT_EQ(header(24), 2);
    EXPECT_EQ(header(20), 3);
    EXPECT_EQ(block(3).next, 1);
    EXPECT_EQ(block(1).prev, 3);
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, FreedTailBehindFreeBlocks_TrimmedAcrossTheFreeList) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text("a")}));  // 1
    ASSERT_TRUE(reg().addRecord({FieldValue::text("b")}));  // 2
    ASSERT_TRUE(reg().addRecord({FieldValue::text("c")}));  // 3
    reg().goToFirst();
    reg().skip();
    modify(0);  // 2 free, not the tail
    reg().skip();
    modify(0);  // 3 freed: 3 and 2 are a free tail
    EXPECT_EQ(header(16), 2);
    EXPECT_EQ(header(20), 0);
    EXPECT_EQ(header(24), 0);
    EXPECT_EQ(memo().size(), 2u * 512);
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, Purge_FreesTheChainsOfRemovedRecords) {
    ASSERT_TRUE(
        reg().addRecord({FieldValue::text(std::string(700, 'a')), FieldValue::bytes("zz")}));
    ASSERT_TRUE(reg().addRecord({FieldValue::text("keep")}));
    reg().goToFirst();
    ASSERT_TRUE(reg().deleteRecord());
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_EQ(reg().readField("m").asBytes(), "keep");
    EXPECT_EQ(header(20), 3);
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
}

TEST_F(MemoChain, Purge_ManyRemovedRecords_FreedTogetherAndTailTrimmed) {
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(100 + 300 * i, char('a' + i)))}));
    }
    for (int32_t i : {0, 2, 4, 5}) {  // 4 and 5 hold the file's last blocks
        reg().goToFirst();
        reg().skip(i);
        ASSERT_TRUE(reg().deleteRecord());
    }
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(400, 'b'));
    reg().skip();
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(1000, 'd'));
    // a: 1, b: 2, c: 3-4, d: 5-6, e: 7-9, f: 10-13; everything behind d is cut off.
    EXPECT_EQ(header(16), 7);
    EXPECT_EQ(header(20), 3);  // 1, 3 and 4 stay free
    EXPECT_EQ(memo().size(), 7u * 512);
}

TEST_F(MemoChain, WriteOverLoopingChain_NewValueElsewhereAndTheLoopLeftAlone) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(600, 'a'))}));  // 1, 2
    Bytes m = memo();
    putI32(m, 2 * 512 + 4, 1);  // block 2 leads back to block 1
    world.disk.write(kMemo, m);
    ASSERT_TRUE(reg().modifyRecord({FieldValue::text("new")}));
    EXPECT_EQ(reg().readField("m").asBytes(), "new");
    const Bytes after = memo();
    EXPECT_TRUE(std::equal(m.begin() + 512, m.begin() + 3 * 512, after.begin() + 512));
    // The blocks of the loop are no one's now: the next open takes them back.
    ASSERT_EQ(world.other.open(kTable, "m"), 1);
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
    EXPECT_EQ(world.other.readField("m").asBytes(), "new");
}

TEST_F(MemoChain, FreeListHeadInUse_NotFollowedNewBlockAppended) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text("live")}));  // block 1
    Bytes m = memo();
    putI32(m, 20, 1);  // the header claims block 1 is free
    putI32(m, 24, 1);
    world.disk.write(kMemo, m);
    ASSERT_TRUE(reg().addRecord({FieldValue::text("other")}));
    EXPECT_EQ(firstBlock(1), 2);
    reg().goToFirst();
    EXPECT_EQ(reg().readField("m").asBytes(), "live");
}

TEST_F(MemoChain, MemoHeaderHeldByAnotherProcess_AddFailsAndCountStays) {
    platform::FileError e;
    auto holder = world.otherFiles.openExisting(kMemo, e);
    ASSERT_EQ(holder->lock(0, 1), platform::LockOutcome::Granted);
    EXPECT_FALSE(reg().addRecord({FieldValue::text("x")}));
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    EXPECT_EQ(reg().recordCount(), 0);
}

// A block that holds no data but is on no free list, as a chain write that failed after
// taking it used to leave it, with stale links into a live chain (block 1).
TEST_F(MemoChain, TailTrim_LeavesAFreeLookingBlockOffTheListAndTheChainItNamesAlone) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(900, 'a'))}));  // 1, 2
    ASSERT_TRUE(reg().addRecord({FieldValue::text("x")}));                    // 3
    ASSERT_TRUE(reg().addRecord({FieldValue::text("y")}));                    // 4
    reg().goToFirst();
    reg().skip();
    modify(0);  // 3 on the free list
    Bytes m = memo();
    putI32(m, 3 * 512, 1);      // block 3: prev names the live chain's first block
    putI32(m, 3 * 512 + 4, 7);  // and a next that is no block at all
    putI32(m, 20, 0);           // off the free list
    putI32(m, 24, 0);
    world.disk.write(kMemo, m);

    reg().skip();
    modify(0);  // frees 4, the last block: only it is cut
    EXPECT_EQ(header(16), 4);
    EXPECT_EQ(block(1).next, 2);
    EXPECT_EQ(block(3).next, 7);
    reg().goToFirst();
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(900, 'a'));
    EXPECT_EQ(lastFailure().code, Failure::None);
}

TEST_F(MemoChain, ChainWriteFailingPartWay_GivesItsBlocksBack) {
    ASSERT_TRUE(reg().addRecord({FieldValue::text(std::string(1200, 'a'))}));  // 1-3
    ASSERT_TRUE(reg().addRecord({FieldValue::text("keep")}));                  // 4
    reg().goToFirst();
    modify(0);  // 1, 2, 3 free
    const int32_t freeBefore = header(20);
    reg().skip();
    // The memo header goes out, then the first of the new value's blocks fails.
    world.disk.fail(platform::SimCall::Write, 2, platform::FileError::HardwareFault);
    EXPECT_FALSE(reg().modifyRecord({FieldValue::text(std::string(1400, 'n'))}));
    EXPECT_EQ(header(20), freeBefore);
    EXPECT_TRUE(checkTable(world.files, kTable).empty());
    EXPECT_EQ(reg().readField("m").asBytes(), "keep");
    modify(1400);  // the blocks given back serve the next write; 4 is freed and cut
    EXPECT_EQ(firstBlock(1), 1);
    EXPECT_EQ(header(16), 4);
    EXPECT_EQ(reg().readField("m").asBytes(), std::string(1400, 'v'));
}

// A write that fails while the process goes on leaves no block astray: the chains it
// wrote go back onto the free list, and the record keeps the ones it named.
TEST(MemoChainWrites, WriteFailingOnce_AddOrModifyGivesItsNewChainsBack) {
    struct Case {
        const char* name;
        std::function<bool(TableRegistry&)> write;
    };
    const std::string longer(1200, 'n');
    const Case cases[] = {
        {"add", [&](TableRegistry& r) { return r.addRecord({FieldValue::text(longer)}); }},
        {"modify",
         [&](TableRegistry& r) {
             r.goToFirst();
             return r.modifyRecord({FieldValue::text(longer)});
         }},
        {"modify both fields",
         [&](TableRegistry& r) {
             r.goToFirst();
             return r.modifyRecord({FieldValue::text(longer), FieldValue::bytes("xyz")});
         }},
    };
    for (const Case& c : cases) {
        for (uint32_t nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(nth) + " failing");
            SimWorld w;
            TableImage t;
            t.fields = {{"m", 12, 4, 0}, {"b", 11, 8, 0}};
            t.recordSize = 12;
            w.disk.write(kTable, t.bytes());
            w.disk.write(kMemo, MemoImage{}.bytes());
            ASSERT_EQ(w.registry.open(kTable, "m"), 1);
            ASSERT_TRUE(w.registry.addRecord(
                {FieldValue::text(std::string(900, 'a')), FieldValue::bytes("old")}));

            w.disk.fail(platform::SimCall::Write, nth, platform::FileError::HardwareFault);
            const bool done = c.write(w.registry);
            w.disk.clearFaults();
            if (done) break;
            EXPECT_EQ(lastFailure().code, Failure::HardwareFault);
            // An add whose count write failed leaves its record behind the count, which
            // the next open cuts; nothing else may be left astray.
            std::vector<std::string> problems = checkTable(w.files, kTable);
            std::erase_if(problems, [](const std::string& p) {
                return p.find("behind the last counted record") != std::string::npos;
            });
            EXPECT_EQ(problems, std::vector<std::string>{});
            EXPECT_EQ(w.registry.recordCount(), 1);
            w.registry.goToFirst();
            EXPECT_EQ(w.registry.readField("m").asBytes(), std::string(900, 'a'));
            EXPECT_EQ(w.registry.readField("b").asBytes(), "old");
            ASSERT_LT(nth, 20u);
        }
    }
}

}  // namespace
}  // namespace veskaro::tables
