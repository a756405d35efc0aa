// Walks, finds and frees that read and write many records or memo blocks at a time: what
// they give must be what record-by-record reads give, and another process must never
// find less locked than those would hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/r.edb";
constexpr const char* kMemo = "/sim/r.EDT";
constexpr uint64_t kWholeFile = 0x7FFFFFFF;
constexpr uint64_t kDataStart = 116 + 3 * 72;
constexpr uint64_t kRecordSize = 16;

// Records of an int "k" and two memo fields "m" and "c", as the reply table holds them.
class RecordRuns : public ::testing::Test {
protected:
    void SetUp() override {
        TableImage t;
        t.fields = {{"k", 3, 4, 4}, {"m", 12, 8, 0}, {"c", 12, 12, 0}};
        t.recordSize = int32_t(kRecordSize);
        world.disk.write(kTable, t.bytes());
        world.disk.write(kMemo, MemoImage{}.bytes());
        ASSERT_EQ(reg().open(kTable, "r"), 1);
    }
    TableRegistry& reg() { return world.registry; }
    static std::string body(int i) {
        return "body " + std::to_string(i) + std::string(size_t(i % 7) * 150, 'x');
    }
    void addRecords(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(reg().addRecord({FieldValue::integer(i), FieldValue::text(body(i)),
                                         FieldValue::text("c" + std::to_string(i % 5))}));
        }
    }
    struct Seen {
        int32_t cursor;
        int64_t k;
        std::string m, c;
        bool operator==(const Seen&) const = default;
    };
    Seen current() {
        return {reg().cursor(), reg().readField("k").asInt(), reg().readField("m").asBytes(),
                reg().readField("c").asBytes()};
    }
    // Every record as the record-by-record steps read it.
    std::vector<Seen> readOneByOne() {
        std::vector<Seen> seen;
        reg().goToFirst();
        while (!reg().isAfterLast()) {
            seen.push_back(current());
            EXPECT_EQ(lastFailure().code, Failure::None);
            reg().skip();
        }
        return seen;
    }
    std::unique_ptr<platform::File> holdAsOther(const char* path, uint64_t offset) {
        platform::FileError e;
        auto file = world.otherFiles.openExisting(path, e);
        if (file && file->lock(offset, 1) != platform::LockOutcome::Granted) file.reset();
        return file;
    }
    SimWorld world;
};

TEST_F(RecordRuns, Walk_GivesWhatRecordByRecordReadsGive) {
    addRecords(40);
    reg().goToFirst();
    ASSERT_TRUE(reg().skip(3));
    ASSERT_TRUE(reg().deleteRecord());
    std::vector<Seen> walked;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        walked.push_back(current());
        return lastFailure().code == Failure::None;
    }));
    EXPECT_EQ(reg().cursor(), 40);
    EXPECT_EQ(walked, readOneByOne());
    ASSERT_EQ(walked.size(), 40u);
    EXPECT_EQ(walked[39].m, body(39));
}

TEST_F(RecordRuns, Walk_StopsOnTheRecordVisitDeclines) {
    addRecords(10);
    reg().goToFirst();
    ASSERT_TRUE(reg().skip(2));
    std::vector<int64_t> keys;
    EXPECT_TRUE(reg().walk([&] {
        keys.push_back(reg().readField("k").asInt());
        return keys.size() < 3;
    }));
    EXPECT_EQ(keys, (std::vector<int64_t>{2, 3, 4}));
    EXPECT_EQ(reg().cursor(), 4);
    EXPECT_EQ(reg().readSerial(), 5);  // the record itself, outside the walk
}

TEST_F(RecordRuns, Walk_HoldsNoLockWhileVisiting) {
    addRecords(5);
    reg().goToFirst();
    int visits = 0;
    ASSERT_TRUE(reg().walk([&] {
        ++visits;
        EXPECT_FALSE(world.disk.isLocked(kTable, 0, kWholeFile));
        EXPECT_FALSE(world.disk.isLocked(kMemo, 0, kWholeFile));
        reg().readField("m");
        EXPECT_FALSE(world.disk.isLocked(kMemo, 0, kWholeFile));
        return true;
    }));
    EXPECT_EQ(visits, 5);
}

TEST_F(RecordRuns, Walk_RecordHeldByAnotherProcess_OffersThoseBeforeAndFailsThere) {
    addRecords(6);
    auto holder = holdAsOther(kTable, kDataStart + 4 * kRecordSize);
    ASSERT_TRUE(holder);
    std::vector<int64_t> keys;
    reg().goToFirst();
    EXPECT_FALSE(reg().walk([&] {
        keys.push_back(reg().readField("k").asInt());
        return true;
    }));
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    EXPECT_EQ(keys, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(reg().cursor(), 4);
    holder.reset();
    EXPECT_FALSE(world.disk.isLocked(kTable, 0, kWholeFile));
}

TEST_F(RecordRuns, Walk_HeaderHeldBriefly_WaitsAsTheCountDoes) {
    addRecords(3);
    auto holder = holdAsOther(kTable, 16);
    ASSERT_TRUE(holder);
    world.clock.onSleep([&](uint32_t) { holder.reset(); });
    int visits = 0;
    reg().goToFirst();
    EXPECT_TRUE(reg().walk([&] { return ++visits > 0; }));
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(world.clock.sleeps().size(), 1u);
}

TEST_F(RecordRuns, Walk_SeesRecordsAnotherProcessAddedWhileItVisited) {
    addRecords(2);
    ASSERT_EQ(world.other.open(kTable, "r"), 1);
    std::vector<int64_t> keys;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        keys.push_back(reg().readField("k").asInt());
        if (keys.size() == 2) {
            EXPECT_TRUE(world.other.addRecord({FieldValue::integer(99)}));
        }
        return true;
    }));
    EXPECT_EQ(keys, (std::vector<int64_t>{0, 1, 99}));
}

TEST_F(RecordRuns, Walk_ChainChangedBeforeItWasRead_ReadsTheRecordAsItStandsNow) {
    addRecords(3);
    ASSERT_EQ(world.other.open(kTable, "r"), 1);
    std::vector<std::string> bodies;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        if (reg().cursor() == 0) {
            // After the run was read, before any of its chains: record 1's chain is freed
            // and its blocks cut off, record 2's rewritten.
            world.other.goToFirst();
            EXPECT_TRUE(world.other.skip(1));
            EXPECT_TRUE(world.other.modifyRecord({std::nullopt, FieldValue::text("")}));
            EXPECT_TRUE(world.other.skip(1));
            EXPECT_TRUE(world.other.modifyRecord({std::nullopt, FieldValue::text("new")}));
        }
        bodies.push_back(reg().readField("m").asBytes());
        return lastFailure().code == Failure::None;
    }));
    EXPECT_EQ(bodies, (std::vector<std::string>{body(0), "", "new"}));
}

// A run hands each memo value out once, moved; the same field read again in the same
// visit is read from the file, as it stands then, never given empty.
TEST_F(RecordRuns, Walk_MemoFieldReadTwice_SecondReadIsTheFileAsItStandsNow) {
    addRecords(4);
    ASSERT_EQ(world.other.open(kTable, "r"), 1);
    std::vector<std::vector<std::string>> reads;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        std::vector<std::string> seen{reg().readField("m").asBytes()};
        if (reg().cursor() == 2) {
            world.other.goToFirst();
            EXPECT_TRUE(world.other.skip(2));
            EXPECT_TRUE(world.other.modifyRecord({std::nullopt, FieldValue::text("changed")}));
        }
        seen.push_back(reg().readField("m").asBytes());
        seen.push_back(reg().readField("c").asBytes());
        seen.push_back(reg().readField("c").asBytes());
        reads.push_back(seen);
        return lastFailure().code == Failure::None;
    }));
    EXPECT_EQ(reads, (std::vector<std::vector<std::string>>{{body(0), body(0), "c0", "c0"},
                                                            {body(1), body(1), "c1", "c1"},
                                                            {body(2), "changed", "c2", "c2"},
                                                            {body(3), body(3), "c3", "c3"}}));
}

TEST_F(RecordRuns, Walk_MemoBlockHeldByAnotherProcess) {
    addRecords(8);
    // Record 2's body is a single block; the walk reads its neighbours' chains together.
    const Bytes table = *world.disk.read(kTable);
    const int32_t heldBlock = getI32(table, size_t(kDataStart + 2 * kRecordSize + 8));
    auto holder = holdAsOther(kMemo, uint64_t(heldBlock) * 512);
    ASSERT_TRUE(holder);
    std::vector<std::string> bodies;
    std::vector<Failure> failures;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        bodies.push_back(reg().readField("m").asBytes());
        failures.push_back(lastFailure().code);
        return true;
    }));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            // Only the chain whose own block is held cannot be read, and it says why.
            EXPECT_EQ(failures[size_t(i)], Failure::LockConflict);
            EXPECT_EQ(bodies[size_t(i)], "");
        } else {
            EXPECT_EQ(failures[size_t(i)], Failure::None);
            EXPECT_EQ(bodies[size_t(i)], body(i));
        }
    }
}

// A lock is a moment's wait for the caller, not a damaged chain.
TEST_F(RecordRuns, ReadField_MemoBlockHeldByAnotherProcess_SaysLockConflict) {
    addRecords(3);
    const Bytes table = *world.disk.read(kTable);
    const int32_t block = getI32(table, size_t(kDataStart + 1 * kRecordSize + 8));
    auto holder = holdAsOther(kMemo, uint64_t(block) * 512);
    ASSERT_TRUE(holder);
    reg().goToFirst();
    ASSERT_TRUE(reg().skip(1));
    EXPECT_EQ(reg().readField("m").asBytes(), "");
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    holder.reset();
    EXPECT_EQ(reg().readField("m").asBytes(), body(1));
}

TEST_F(RecordRuns, Walk_FileCallsDoNotGrowWithEachRecord) {
    addRecords(2000);
    world.disk.resetCalls();
    size_t visits = 0;
    reg().goToFirst();
    ASSERT_TRUE(reg().walk([&] {
        reg().readField("k");
        reg().readField("m");
        reg().readField("c");
        ++visits;
        return lastFailure().code == Failure::None;
    }));
    ASSERT_EQ(visits, 2000u);
    uint64_t calls = 0;
    for (auto call : {platform::SimCall::Read, platform::SimCall::Write, platform::SimCall::Length,
                      platform::SimCall::Lock, platform::SimCall::Unlock}) {
        calls += world.disk.calls(call);
    }
    // Record by record this takes more than 20 calls a record; the aim is below 0.5.
    EXPECT_LT(calls, visits / 4);
}

TEST_F(RecordRuns, Find_ReadsMemoValuesOfItsRunAndStillFindsByThem) {
    addRecords(30);
    reg().goToFirst();
    ASSERT_TRUE(reg().find([&] { return reg().readField("m").asBytes() == body(17); }));
    EXPECT_EQ(reg().cursor(), 17);
    EXPECT_EQ(reg().readField("c").asBytes(), "c2");
}

TEST_F(RecordRuns, Purge_FreesEveryChainOfRemovedRecordsAndLeavesATableThatChecksClean) {
    addRecords(60);
    ASSERT_EQ(world.other.open(kTable, "r"), 1);
    // A block of a record that stays, held by another process, inside the freed range.
    const Bytes table = *world.disk.read(kTable);
    const int32_t keptBlock = getI32(table, size_t(kDataStart + 30 * kRecordSize + 12));
    for (int i = 59; i >= 0; --i) {
        if (i % 3 == 0 || i == 30) continue;
        reg().goToFirst();
        ASSERT_TRUE(reg().skip(i));
        ASSERT_TRUE(reg().deleteRecord());
    }
    auto holder = holdAsOther(kMemo, uint64_t(keptBlock) * 512);
    ASSERT_TRUE(holder);
    ASSERT_TRUE(reg().purgeDeleted());
    holder.reset();
    std::vector<int64_t> keys;
    for (const Seen& s : readOneByOne()) {
        keys.push_back(s.k);
        EXPECT_EQ(s.m, body(int(s.k)));
        EXPECT_EQ(s.c, "c" + std::to_string(s.k % 5));
    }
    std::vector<int64_t> expected;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0 || i == 30) expected.push_back(i);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(checkTable(world.files, kTable), std::vector<std::string>{});
}

TEST_F(RecordRuns, FreeTail_InterleavedWithBlocksThatStay_CutsOnlyTheTail) {
    addRecords(12);
    // Free every other record's chains from the front, then everything behind record 5:
    // the free list then runs back and forth between blocks that stay and the tail.
    auto setBody = [&](int i, const std::string& v) {
        reg().goToFirst();
        ASSERT_TRUE(reg().skip(i));
        ASSERT_TRUE(reg().modifyRecord({std::nullopt, FieldValue::text(v), FieldValue::text(v)}));
    };
    for (int i = 0; i < 12; i += 2) setBody(i, "");
    const uint64_t before = world.disk.read(kMemo)->size();
    for (int i = 11; i > 5; --i) setBody(i, "");
    EXPECT_LT(world.disk.read(kMemo)->size(), before);
    EXPECT_EQ(checkTable(world.files, kTable), std::vector<std::string>{});
    // The blocks that stayed free are reused before the file grows.
    const uint64_t trimmed = world.disk.read(kMemo)->size();
    setBody(0, "again");
    EXPECT_EQ(world.disk.read(kMemo)->size(), trimmed);
    EXPECT_EQ(checkTable(world.files, kTable), std::vector<std::string>{});
    reg().goToFirst();
    EXPECT_EQ(reg().readField("m").asBytes(), "again");
}

}  // namespace
}  // namespace veskaro::tables
