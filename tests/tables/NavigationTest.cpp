/*
 * Tests moving a cursor through an open table and scanning from it, against a simulated disk and
 * clock. Fixture tests build a table image, write it to the disk and open it, then check results,
 * the cursor and lastFailure(). The cursor runs from -1, before the first record, to the record
 * count, behind the last. world.other and world.otherFiles play a second process that changes or
 * locks the same file. The last two tests use no fixture: one has no table open, the other three.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/t.edb";

// A table of one int field "n" with records whose n is 10, 20, 30, ... and the given
// serials (a negative one is a record marked deleted).
TableImage intTable(std::vector<int32_t> serials) {
    // n follows the position and not the serial: {1, -2, 3} gives 10, 20, 30, so a test can tell a
    // record by its value even when it is marked deleted.
    TableImage t;
    t.recordSize = 8;
    t.fields = {{"n", 3, 4, 4}};
    for (size_t i = 0; i < serials.size(); ++i) {
        Bytes r = record(8, serials[i]);
        putI32(r, 4, int32_t(10 * (i + 1)));
        t.records.push_back(r);
    }
    t.recordCount = int32_t(serials.size());
    t.nextSerial = int32_t(serials.size()) + 1;
    return t;
}

class Navigation : public ::testing::Test {
protected:
    void open(const TableImage& t) {
        world.disk.write(kTable, t.bytes());
        ASSERT_EQ(reg().open(kTable, "t"), 1);
    }
    TableRegistry& reg() { return world.registry; }
    // Reads whatever record the cursor is on, so it can match only because find puts the cursor on
    // the candidate first. Asking for "N" where the field is "n" relies on names being looked up
    // without regard to case.
    std::function<bool()> nEquals(int64_t n) {
        return [this, n] { return reg().readField("N").asInt() == n; };
    }
    SimWorld world;
};

// Cursor 0 is here both the first position and the one behind the last, so no step is possible. In
// a table with records skip(-1) from 0 would succeed and land on -1. The predicate accepts
// anything, so a false from find shows that no record was taken.
TEST_F(Navigation, EmptyTable_EveryOperationAnswersEmpty) {
    open(intTable({}));
    reg().goToFirst();
    EXPECT_EQ(reg().cursor(), 0);
    EXPECT_TRUE(reg().isAfterLast());
    EXPECT_EQ(reg().recordCount(), 0);
    EXPECT_FALSE(reg().skip());
    EXPECT_EQ(lastFailure().code, Failure::AfterLast);
    EXPECT_FALSE(reg().skip(-1));
    EXPECT_EQ(lastFailure().code, Failure::BeforeFirst);
    EXPECT_FALSE(reg().find([] { return true; }));
    FieldValue v = reg().readField("n");
    EXPECT_EQ(lastFailure().code, Failure::SeekFailed);
    EXPECT_EQ(v, FieldValue::emptyOf(ValueKind::Int32));
}

TEST_F(Navigation, Skip_PastLast_SucceedsOnceThenFailsInPlace) {
    open(intTable({1, 2, 3}));
    EXPECT_TRUE(reg().skip(2));
    EXPECT_EQ(reg().cursor(), 2);
    EXPECT_TRUE(reg().skip());
    EXPECT_EQ(reg().cursor(), 3);
    EXPECT_TRUE(reg().isAfterLast());
    EXPECT_FALSE(reg().skip());
    EXPECT_EQ(lastFailure().code, Failure::AfterLast);
    EXPECT_EQ(reg().cursor(), 3);
}

TEST_F(Navigation, Skip_StepsAreClampedToTheEnds) {
    struct Case {
        int32_t from, step, to;
        bool ok;
    };
    // A step is cut to the range -1 to 3 and succeeds if the cursor moved or the step was 0. So 0
    // by 100 lands on 3 and succeeds, while 3 by 1 is already at that end and fails.
    const Case cases[] = {
        {0, 100, 3, true}, {2, -100, -1, true}, {1, 0, 1, true},         {-1, -1, -1, false},
        {3, 1, 3, false},  {3, -1, 2, true},    {0, INT32_MAX, 3, true}, {2, INT32_MIN, -1, true},
    };
    open(intTable({1, 2, 3}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        // Each start is reached from 0 by skip itself: -1 by one step back, 3 by a step behind the
        // last record.
        reg().goToFirst();
        if (c.from < 0) reg().skip(-1);
        if (c.from > 0) reg().skip(c.from);
        ASSERT_EQ(reg().cursor(), c.from);
        EXPECT_EQ(reg().skip(c.step), c.ok);
        EXPECT_EQ(reg().cursor(), c.to);
    }
}

TEST_F(Navigation, Find_StartsAtCurrentRecordAndTakesTheFirstMatch) {
    TableImage t = intTable({1, 2, 3, 4});
    putI32(t.records[3], 4, 20);  // a second record with n = 20
    open(t);
    ASSERT_TRUE(reg().find(nEquals(20)));
    EXPECT_EQ(reg().cursor(), 1);
    ASSERT_TRUE(reg().find(nEquals(20)));  // finds the same record again
    EXPECT_EQ(reg().cursor(), 1);
    // Without this step find would answer with record 1 again. From 2 it passes n = 30 and stops
    // on record 3.
    reg().skip();
    ASSERT_TRUE(reg().find(nEquals(20)));
    EXPECT_EQ(reg().cursor(), 3);
}

TEST_F(Navigation, Find_NothingFound_PutsCursorBackExactly) {
    open(intTable({1, 2, 3}));
    // Before the first record, on the first, on the last and behind the last. A scan that merely
    // finds nothing is an answer, not a failure, hence Failure::None.
    for (int32_t where : {-1, 0, 2, 3}) {
        reg().goToFirst();
        if (where < 0) reg().skip(-1);
        if (where > 0) reg().skip(where);
        EXPECT_FALSE(reg().find(nEquals(99)));
        EXPECT_EQ(reg().cursor(), where);
        EXPECT_EQ(lastFailure().code, Failure::None);
    }
}

TEST_F(Navigation, Find_PredicateReadsTheCandidateWithCursorOnIt) {
    open(intTable({1, -2, 3}));
    std::vector<std::pair<int32_t, int64_t>> seen;
    EXPECT_FALSE(reg().find([&] {
        seen.emplace_back(reg().cursor(), reg().readField("n").asInt());
        return false;
    }));
    // Deleted records are offered like the others.
    const std::vector<std::pair<int32_t, int64_t>> expected = {{0, 10}, {1, 20}, {2, 30}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Navigation, Find_CallsPredicateOncePerRecordExamined) {
    open(intTable({1, 2, 3, 4, 5}));
    int calls = 0;
    reg().skip(1);
    // Starting on record 1, the three calls fall on records 1, 2 and 3, and the third accepts.
    EXPECT_TRUE(reg().find([&] { return ++calls == 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(reg().cursor(), 3);
}

TEST_F(Navigation, Find_RecordHeldByAnotherProcess_EndsScanThere) {
    TableImage t = intTable({1, 2, 3, 4});
    open(t);
    platform::FileError e;
    auto holder = world.otherFiles.openExisting(kTable, e);
    // With 8-byte records this is the first byte of record 2, whose n is 30.
    const uint64_t third = t.dataStart() + 2 * 8;
    ASSERT_EQ(holder->lock(third, 1), platform::LockOutcome::Granted);

    EXPECT_TRUE(reg().find(nEquals(20)));  // before the held record
    EXPECT_EQ(reg().cursor(), 1);
    // Starting again from 0 lets the cursor check below show that a failed scan returns to its
    // start and does not stay at the held record.
    reg().goToFirst();
    EXPECT_FALSE(reg().find(nEquals(40)));  // behind it
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    EXPECT_EQ(reg().cursor(), 0);
    // The scan left no lock of its own behind.
    holder.reset();
    EXPECT_FALSE(world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
}

TEST_F(Navigation, Find_HeaderHeldByAnotherProcess_FailsAtOnce) {
    open(intTable({1}));
    platform::FileError e;
    auto holder = world.otherFiles.openExisting(kTable, e);
    // Byte 16 is where the stored record count begins. recordCount() waits for this lock, but find
    // gives up on the first refusal, so the clock must show no sleeps.
    ASSERT_EQ(holder->lock(16, 1), platform::LockOutcome::Granted);
    EXPECT_FALSE(reg().find(nEquals(10)));
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    EXPECT_TRUE(world.clock.sleeps().empty());
}

TEST_F(Navigation, Find_ReadsRecordsFromTheFileEachTime) {
    open(intTable({1, 2}));
    ASSERT_EQ(world.other.open(kTable, "t"), 1);
    // The first registry opened the file when it had two records; it must find the third, at index
    // 2, without opening it again.
    ASSERT_TRUE(world.other.addRecord({FieldValue::integer(77)}));
    EXPECT_TRUE(reg().find(nEquals(77)));
    EXPECT_EQ(reg().cursor(), 2);
}

TEST_F(Navigation, Find_ShortRecordAtEnd_FailsAfterOfferingWholeOnes) {
    TableImage t = intTable({1, 2, 3});
    open(t);
    // Another process cut the file inside the last record after open.
    Bytes b = *world.disk.read(kTable);
    // Five of the last record's 8 bytes remain, only one of them from n, while the header still
    // counts three records.
    b.resize(b.size() - 3);
    world.disk.write(kTable, b);
    EXPECT_TRUE(reg().find(nEquals(20)));
    reg().goToFirst();
    EXPECT_FALSE(reg().find(nEquals(30)));
    EXPECT_EQ(lastFailure().code, Failure::RecordReadFailed);
}

TEST_F(Navigation, RecordCount_HeaderHeldBriefly_RetriesUntilFree) {
    open(intTable({1, 2}));
    platform::FileError e;
    auto holder = world.otherFiles.openExisting(kTable, e);
    ASSERT_EQ(holder->lock(16, 1), platform::LockOutcome::Granted);
    int sleeps = 0;
    // The lock goes during the third sleep, so the attempt after that sleep is the first that can
    // succeed.
    world.clock.onSleep([&](uint32_t) {
        if (++sleeps == 3) holder->unlock(16, 1);
    });
    EXPECT_EQ(reg().recordCount(), 2);
    ASSERT_EQ(world.clock.sleeps().size(), 3u);
    for (uint32_t ms : world.clock.sleeps()) {
        EXPECT_GE(ms, 20u);
        EXPECT_LE(ms, 39u);
    }
}

TEST_F(Navigation, RecordCount_HeaderHeldThroughout_GivesUpAfterTwoSeconds) {
    open(intTable({1, 2}));
    platform::FileError e;
    auto holder = world.otherFiles.openExisting(kTable, e);
    ASSERT_EQ(holder->lock(16, 1), platform::LockOutcome::Granted);
    EXPECT_EQ(reg().recordCount(), 0);
    EXPECT_EQ(lastFailure().code, Failure::LockConflict);
    // Waiting ends once the total reaches 2000 ms. A last sleep begun at 1999 adds at most 39,
    // giving 2038, hence the upper bound.
    EXPECT_GE(world.clock.totalSleptMs(), 2000u);
    EXPECT_LT(world.clock.totalSleptMs(), 2040u);
    // Answering true here lets a loop that runs until isAfterLast() end when the count cannot be
    // had.
    EXPECT_TRUE(reg().isAfterLast());
    EXPECT_FALSE(reg().skip());
}

TEST_F(Navigation, NegativeStoredCount_CountsAsZero) {
    TableImage t = intTable({});
    open(t);
    Bytes b = *world.disk.read(kTable);
    // Written after open, over the count in the header. Read as zero, it puts cursor 0 behind the
    // last record.
    putI32(b, 16, -5);
    world.disk.write(kTable, b);
    EXPECT_EQ(reg().recordCount(), 0);
    EXPECT_TRUE(reg().isAfterLast());
}

// A count that cannot be read is a failure, never an empty table: a find that took it for
// one would say "no such record" and its caller add a second one.
TEST_F(Navigation, CountUnreadable_EveryOperationThatNeedsItFailsAndMovesNothing) {
    struct Case {
        const char* name;
        // Runs the operation; true when it answered as a failure does.
        std::function<bool(TableRegistry&, int& calls)> failed;
        // The cursor stands on 1 before each operation. purgeDeleted is the one that leaves it on
        // 0, even though it fails.
        int32_t cursorAfter;
    };
    const Case cases[] = {
        {"recordCount", [](TableRegistry& r, int&) { return r.recordCount() == 0; }, 1},
        {"skip forward", [](TableRegistry& r, int&) { return !r.skip(1); }, 1},
        {"skip back", [](TableRegistry& r, int&) { return !r.skip(-1); }, 1},
        {"isAfterLast", [](TableRegistry& r, int&) { return r.isAfterLast(); }, 1},
        {"find", [](TableRegistry& r, int& calls) { return !r.find([&] { return ++calls > 0; }); },
         1},
        {"walk", [](TableRegistry& r, int& calls) { return !r.walk([&] { return ++calls < 0; }); },
         1},
        {"addRecord", [](TableRegistry& r, int&) { return !r.addRecord({FieldValue::integer(5)}); },
         1},
        {"purgeDeleted", [](TableRegistry& r, int&) { return !r.purgeDeleted(); }, 0},
        {"describe", [](TableRegistry& r, int&) { return !r.describe().has_value(); }, 1},
    };
    // The deleted record gives purgeDeleted something to remove, so the unchanged file shows that
    // it stopped before writing.
    open(intTable({1, -2, 3}));
    const Bytes before = *world.disk.read(kTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg().goToFirst();
        // From 1 a move either way would show, and isAfterLast() can be true only because of the
        // failed read.
        ASSERT_TRUE(reg().skip(1));
        // The count is the first thing each of them reads.
        world.disk.fail(platform::SimCall::Read, 1, platform::FileError::HardwareFault);
        int calls = 0;
        EXPECT_TRUE(c.failed(reg(), calls));
        EXPECT_EQ(lastFailure().code, Failure::CountReadFailed);
        // The fault must be gone before the next case, whose own skip(1) needs the count.
        world.disk.clearFaults();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(reg().cursor(), c.cursorAfter);
        EXPECT_EQ(*world.disk.read(kTable), before);
        EXPECT_FALSE(world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
    }
}

TEST(Registry, NoCurrentTable_EveryRecordOperationSaysSo) {
    SimWorld world;
    TableRegistry& reg = world.registry;
    reg.goToFirst();
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentTable);
    EXPECT_EQ(reg.recordCount(), 0);
    // False without a table, unlike the true given when a table's count cannot be read.
    EXPECT_FALSE(reg.isAfterLast());
    EXPECT_FALSE(reg.skip());
    EXPECT_FALSE(reg.find([] { return true; }));
    EXPECT_FALSE(reg.addRecord({}));
    EXPECT_FALSE(reg.modifyRecord({}));
    EXPECT_FALSE(reg.deleteRecord());
    EXPECT_FALSE(reg.purgeDeleted());
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentTable);
    EXPECT_EQ(reg.readField("x").kind(), ValueKind::None);
    EXPECT_EQ(lastFailure().code, Failure::NoTableForField);
}

TEST(Registry, Select_ByAliasThenTitleThenPath_NewestFirst) {
    SimWorld world;
    TableRegistry& reg = world.registry;
    for (const char* name : {"/sim/a.edb", "/sim/b.edb", "/sim/c.edb"}) {
        world.disk.write(name, intTable({1}).bytes());
    }
    ASSERT_EQ(reg.open("/sim/a.edb", "shared"), 1);
    ASSERT_EQ(reg.open("/sim/b.edb", "Shared"), 1);
    ASSERT_EQ(reg.open("/sim/c.edb", "a"), 1);
    auto currentIs = [&](int32_t marker) {
        // Tell the tables apart by the record count after an add to the current one.
        return reg.recordCount() == marker;
    };
    // open makes the table it opened the current one, so this add goes to c without a select.
    reg.addRecord({FieldValue::integer(0)});  // c has 2 records now
    ASSERT_TRUE(reg.select("shared"));        // the newer of a and b: b
    reg.addRecord({FieldValue::integer(0)});
    reg.addRecord({FieldValue::integer(0)});  // b has 3
    // "A" matches both c's alias and a's title. The counts, 1 for a, 3 for b and 2 for c, show
    // which was taken.
    EXPECT_TRUE(reg.select("A"));             // alias of c wins over the title of a
    EXPECT_TRUE(currentIs(2));
    EXPECT_TRUE(reg.select("b"));  // title
    EXPECT_TRUE(currentIs(3));
    EXPECT_TRUE(reg.select("/SIM/A.EDB"));  // path
    EXPECT_TRUE(currentIs(1));
    // A select that fails leaves the current table as it was, here still a.
    EXPECT_FALSE(reg.select("none"));
    EXPECT_EQ(lastFailure().code, Failure::TableNotOpen);
    EXPECT_TRUE(currentIs(1));
    EXPECT_FALSE(reg.select(""));
    EXPECT_TRUE(currentIs(1));
}

}  // namespace
}  // namespace veskaro::tables
