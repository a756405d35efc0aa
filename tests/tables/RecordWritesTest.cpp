/*
 * Checks what adding, modifying, deleting and purging records does to a table's bytes on a
 * simulated disk, and what the registry reports afterwards. A typical test describes a table
 * image, puts it on the disk through the fixture's open, writes through the registry and compares
 * raw record bytes or fields read back. Refused and failed writes are compared with a snapshot of
 * the file and with lastFailure. A record starts with a four-byte serial; deleting negates it and
 * leaves the record in place until a purge. Modify and delete act on the record at the cursor, and
 * an add leaves the cursor on the new record, so the tests step back explicitly before touching an
 * earlier one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;
using platform::SimCall;

constexpr const char* kTable = "/sim/w.edb";
constexpr const char* kMemo = "/sim/w.EDT";

// Each test gets its own fixture, and with it an empty simulated disk and registry. open has to
// run before recordBytes, because it sets start.
class RecordWrites : public ::testing::Test {
protected:
    // Writes a memo file whether or not the table has a memo field. A test that needs the memo
    // file absent has to write the table and open the registry itself.
    void open(const TableImage& t, const MemoImage& m = {}) {
        world.disk.write(kTable, t.bytes());
        world.disk.write(kMemo, m.bytes());
        ASSERT_EQ(reg().open(kTable, "w"), 1);
        start = t.dataStart();
    }
    TableRegistry& reg() { return world.registry; }
    Bytes table() { return *world.disk.read(kTable); }
    // Cuts one record out of the whole file by position: with size 16, index 1 covers start + 16
    // up to start + 32. The size must equal the image's recordSize, and the record must exist, or
    // the iterators run past the end of the bytes.
    Bytes recordBytes(int32_t index, int32_t size) {
        Bytes b = table();
        return Bytes(b.begin() + long(start + size_t(index) * size_t(size)),
                     b.begin() + long(start + size_t(index + 1) * size_t(size)));
    }
    SimWorld world;
    size_t start = 0;
};

// Each record is 16 bytes: the serial at 0 to 3, the text at 4 to 11 and the uncovered bytes at 12
// to 15. The first record added gets serial 7, the second 8.
TableImage textTable() {
    TableImage t;
    t.fields = {{"t", 10, 4, 8}};
    t.recordSize = 16;  // four trailing bytes no field covers
    t.nextSerial = 7;
    return t;
}

TEST_F(RecordWrites, AddThenModifyText_TouchesOnlyTheCopiedBytes) {
    open(textTable());
    ASSERT_TRUE(reg().addRecord({FieldValue::text("abc")}));
    Bytes expected = {7, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(recordBytes(0, 16), expected);
    // The header keeps the record count at offset 16 and the next serial at offset 20, so one add
    // turns 0 and 7 into 1 and 8.
    EXPECT_EQ(getI32(table(), 16), 1);
    EXPECT_EQ(getI32(table(), 20), 8);

    ASSERT_TRUE(reg().modifyRecord({FieldValue::text("x")}));
    // The shorter text is copied with its terminating NUL and nothing more, so the 'c' of "abc"
    // survives at byte 6. Reading stops at the NUL and still yields "x".
    expected = {7, 0, 0, 0, 'x', 0, 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(recordBytes(0, 16), expected);
    EXPECT_EQ(reg().readField("t"), FieldValue::text("x"));
}

// Eight bytes fill the field exactly, which leaves no room for a NUL, so the reader has to stop at
// the width as well.
TEST_F(RecordWrites, Text_AtOrOverWidth_StoredWithoutNulCutAtWidth) {
    open(textTable());
    ASSERT_TRUE(reg().addRecord({FieldValue::text("12345678")}));
    EXPECT_EQ(reg().readField("t"), FieldValue::text("12345678"));
    // Cut inside a double-byte character: the width counts bytes.
    ASSERT_TRUE(reg().addRecord({FieldValue::text("1234567" + cp936("中"))}));
    Bytes r = recordBytes(1, 16);
    // The text is nine bytes long, seven digits and a two-byte character. Byte 11 is the last of
    // the field and holds the character's first half; byte 12 must stay zero, which shows that the
    // second half did not spill over.
    EXPECT_EQ(r[11], uint8_t(cp936("中")[0]));
    EXPECT_EQ(r[12], 0);
}

TEST_F(RecordWrites, Add_ReturnsWithNewRecordCurrentAndSerialFromHeader) {
    open(textTable());
    ASSERT_TRUE(reg().addRecord({FieldValue::text("one")}));
    ASSERT_TRUE(reg().addRecord({FieldValue::text("two")}));
    EXPECT_EQ(reg().cursor(), 1);
    EXPECT_EQ(reg().readField("t"), FieldValue::text("two"));
    EXPECT_EQ(reg().readSerial(), 8);
    EXPECT_EQ(reg().recordCount(), 2);
}

TEST_F(RecordWrites, Add_OmittedAndMissingValues_StayZero) {
    TableImage t;
    t.fields = {{"a", 3, 4, 0}, {"b", 10, 8, 4}, {"c", 12, 12, 0}};
    t.recordSize = 16;
    open(t);
    // The first value is omitted with nullopt and the third is missing because the list is shorter
    // than the fields. Both leave zeros, at bytes 4 to 7 and 12 to 15.
    ASSERT_TRUE(reg().addRecord({std::nullopt, FieldValue::text("zz")}));
    Bytes expected = {1, 0, 0, 0, 0, 0, 0, 0, 'z', 'z', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(recordBytes(0, 16), expected);
    // Values beyond the field count are ignored.
    EXPECT_TRUE(reg().addRecord({FieldValue::integer(1), FieldValue::text(""), FieldValue::text(""),
                                 FieldValue::integer(9)}));
}

// Narrowing between integers keeps the low bytes, so 300 = 256 + 44 becomes 44. Doubles are cut
// toward zero, and one outside the int range gives 0, while one too large for a float gives
// infinity. 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216.
TEST_F(RecordWrites, NumericValues_ConvertedToTheFieldKind) {
    struct Case {
        const char* name;
        int32_t kind;
        FieldValue value;
        FieldValue expected;
    };
    const Case cases[] = {
        {"double to int", 3, FieldValue::real(3.9), FieldValue::integer(3)},
        {"negative double to int", 3, FieldValue::real(-3.9), FieldValue::integer(-3)},
        {"int to byte keeps low byte", 1, FieldValue::integer(300), FieldValue::byte(44)},
        {"byte to short zero-extends", 2, FieldValue::byte(200), FieldValue::shortInt(200)},
        {"short to long sign-extends", 4, FieldValue::shortInt(-2), FieldValue::longInt(-2)},
        {"long to short keeps low bytes", 2, FieldValue::longInt(0x12345678),
         FieldValue::shortInt(0x5678)},
        {"double to long", 4, FieldValue::real(-1e15), FieldValue::longInt(-1000000000000000)},
        {"huge double to int", 3, FieldValue::real(1e30), FieldValue::integer(0)},
        {"int to double", 6, FieldValue::integer(-7), FieldValue::real(-7)},
        {"float to double", 6, FieldValue::single(0.1f), FieldValue::real(double(0.1f))},
        {"double to float", 5, FieldValue::real(0.1), FieldValue::single(0.1f)},
        {"huge double to float", 5, FieldValue::real(1e300), FieldValue::single(INFINITY)},
        {"long to float", 5, FieldValue::longInt(16777217), FieldValue::single(16777216.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWorld w;
        TableImage t;
        t.fields = {{"n", c.kind, 4, 0}};
        // Four bytes of serial plus eight for the value leave room for the widest numeric kinds,
        // long and double, so one layout serves the whole list.
        t.recordSize = 12;
        w.disk.write(kTable, t.bytes());
        ASSERT_EQ(w.registry.open(kTable, "w"), 1);
        ASSERT_TRUE(w.registry.addRecord({c.value}));
        EXPECT_EQ(w.registry.readField("n"), c.expected);
    }
}

TEST_F(RecordWrites, WrongValueKind_RefusedBeforeAnythingIsWritten) {
    TableImage t;
    t.fields = {{"n", 3, 4, 0}, {"t", 10, 8, 4}, {"b", 7, 12, 0}, {"m", 12, 13, 0}};
    t.recordSize = 17;
    // One record exists from the start, so that modifyRecord has a current record and the refusal
    // can come from the value's kind.
    t.records = {record(17, 1)};
    t.recordCount = 1;
    t.nextSerial = 2;
    open(t);
    const Bytes before = table();
    const Bytes memoBefore = *world.disk.read(kMemo);
    // In the fourth list only the last value is of the wrong kind. The kinds of the whole list
    // therefore have to be checked before the first field or memo block is written, or the earlier
    // values would already be on the disk.
    const FieldArgs refused[] = {
        {FieldValue::text("1")},
        {std::nullopt, FieldValue::integer(1)},
        {std::nullopt, std::nullopt, FieldValue::integer(1)},
        {FieldValue::integer(1), FieldValue::text("a"), FieldValue::boolean(true),
         FieldValue::bytes("x")},
        {FieldValue::dateTime(1)},
    };
    for (const FieldArgs& args : refused) {
        EXPECT_FALSE(reg().addRecord(args));
        EXPECT_EQ(lastFailure().code, Failure::KindMismatch);
        EXPECT_FALSE(reg().modifyRecord(args));
        EXPECT_EQ(lastFailure().code, Failure::KindMismatch);
    }
    EXPECT_EQ(table(), before);
    EXPECT_EQ(*world.disk.read(kMemo), memoBefore);
}

// The table is empty, so neither the position after opening nor the one reached by stepping back
// holds a record.
TEST_F(RecordWrites, Modify_OutsideRecords_FailsWithNoCurrentRecord) {
    open(textTable());
    EXPECT_FALSE(reg().modifyRecord({FieldValue::text("a")}));
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentRecord);
    reg().skip(-1);
    EXPECT_FALSE(reg().modifyRecord({FieldValue::text("a")}));
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentRecord);
    EXPECT_FALSE(reg().deleteRecord());
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentRecord);
}

TEST_F(RecordWrites, Modify_KeepsSerialAndCursor) {
    open(textTable());
    reg().addRecord({FieldValue::text("a")});
    reg().addRecord({FieldValue::text("b")});
    reg().goToFirst();
    ASSERT_TRUE(reg().deleteRecord());
    ASSERT_TRUE(reg().modifyRecord({FieldValue::text("c")}));  // marked records still change
    EXPECT_EQ(reg().cursor(), 0);
    // The mark is the serial's sign: record 7 reads as -7, and a modify must not write the
    // positive serial back.
    EXPECT_EQ(reg().readSerial(), -7);
    EXPECT_EQ(reg().readField("t"), FieldValue::text("c"));
}

// A delete that simply negated the serial would turn -7 back into 7 on the second call and revive
// the record. The search at the end also shows that find still visits marked records.
TEST_F(RecordWrites, Delete_Twice_StaysMarkedAndSucceeds) {
    open(textTable());
    reg().addRecord({FieldValue::text("a")});
    ASSERT_TRUE(reg().deleteRecord());
    const Bytes once = table();
    ASSERT_TRUE(reg().deleteRecord());
    EXPECT_EQ(table(), once);
    EXPECT_EQ(reg().readSerial(), -7);
    EXPECT_EQ(reg().recordCount(), 1);
    EXPECT_TRUE(reg().find([&] { return reg().readField("t").asBytes() == "a"; }));
}

// A write that meets another process's lock is refused at once, before it changes
// anything, and says why: the program's writes wait such a lock out and try again.
TEST_F(RecordWrites, LockHeldByAnotherProcess_RefusedAtOnceChangingNothing) {
    open(textTable());
    for (const char* s : {"a", "b"}) ASSERT_TRUE(reg().addRecord({FieldValue::text(s)}));
    ASSERT_TRUE(reg().deleteRecord());  // a purge would have work to do
    struct Case {
        const char* name;
        uint64_t held;  // a byte the other process locks
        std::function<bool(TableRegistry&)> write;
    };
    // Byte 16 lies in the header, at the record count. The third place begins right after the two
    // existing records, where an add would put the next one, so the lock there covers bytes the
    // file does not have yet.
    const uint64_t header = 16, first = start, second = start + 16, third = start + 32;
    const FieldValue text = FieldValue::text("new");
    const Case cases[] = {
        {"add, the header", header, [&](TableRegistry& r) { return r.addRecord({text}); }},
        {"add, the new record's place", third,
         [&](TableRegistry& r) { return r.addRecord({text}); }},
        {"modify", second, [&](TableRegistry& r) { return r.modifyRecord({text}); }},
        {"delete", second, [](TableRegistry& r) { return r.deleteRecord(); }},
        {"purge, the header", header, [](TableRegistry& r) { return r.purgeDeleted(); }},
        {"purge, a record", first, [](TableRegistry& r) { return r.purgeDeleted(); }},
    };
    const Bytes before = table();
    // The cases can share one table because each must leave its bytes and the cursor as they were;
    // a case that changed something would also upset those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(reg().cursor(), 1);
        platform::FileError e;
        auto holder = world.otherFiles.openExisting(kTable, e);
        ASSERT_EQ(holder->lock(c.held, 1), platform::LockOutcome::Granted);
        EXPECT_FALSE(c.write(reg()));
        EXPECT_EQ(lastFailure().code, Failure::LockConflict);
        // An empty list of sleeps shows that the registry did not wait for the lock itself.
        EXPECT_TRUE(world.clock.sleeps().empty());
        EXPECT_EQ(reg().cursor(), 1);
        // The other process's lock has to go first, so that the check of the whole range below can
        // find only locks the refused write left behind.
        holder.reset();
        EXPECT_EQ(table(), before);
        EXPECT_FALSE(world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
    }
}

TEST_F(RecordWrites, Purge_RemovesMarkedKeepsOrderSerialsAndNextSerial) {
    open(textTable());
    for (const char* s : {"a", "b", "c", "d", "e"}) reg().addRecord({FieldValue::text(s)});
    // Serials 7 to 11 belong to "a" to "e". Marking 0, 2 and 4 leaves "b" with 8 and "d" with 10,
    // and the next add still gets 12, as serials are not reused.
    for (int32_t i : {0, 2, 4}) {
        reg().goToFirst();
        reg().skip(i);
        reg().deleteRecord();
    }
    // Moves to index 3, so that the cursor at 0 afterwards is the purge's doing.
    reg().skip(-1);
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_EQ(reg().cursor(), 0);
    EXPECT_EQ(reg().recordCount(), 2);
    EXPECT_EQ(table().size(), start + 2 * 16);
    EXPECT_EQ(reg().readField("t"), FieldValue::text("b"));
    EXPECT_EQ(reg().readSerial(), 8);
    reg().skip();
    EXPECT_EQ(reg().readField("t"), FieldValue::text("d"));
    EXPECT_EQ(reg().readSerial(), 10);
    ASSERT_TRUE(reg().addRecord({FieldValue::text("f")}));
    EXPECT_EQ(reg().readSerial(), 12);
}

// A table without memo fields has no memo file and no memo store; a purge must not reach
// for one (the table layer is built with fatal undefined-behaviour checks in these tests).
TEST_F(RecordWrites, Purge_TableWithoutMemoFile_RemovesMarkedRecords) {
    // The table is written directly because the fixture's open would create the memo file too.
    world.disk.write(kTable, textTable().bytes());
    ASSERT_FALSE(world.disk.exists(kMemo));
    ASSERT_EQ(reg().open(kTable, "w"), 1);
    for (const char* s : {"a", "b", "c"}) ASSERT_TRUE(reg().addRecord({FieldValue::text(s)}));
    ASSERT_TRUE(reg().modifyRecord({FieldValue::text("")}));
    reg().goToFirst();
    ASSERT_TRUE(reg().deleteRecord());
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_EQ(reg().recordCount(), 2);
    EXPECT_EQ(reg().readField("t"), FieldValue::text("b"));
    EXPECT_FALSE(world.disk.exists(kMemo));
}

TEST_F(RecordWrites, Purge_NothingMarked_LeavesFileAsItWasAndMovesCursorToZero) {
    open(textTable());
    for (const char* s : {"a", "b"}) reg().addRecord({FieldValue::text(s)});
    const Bytes before = table();
    // Clears the counts left by the adds, so the zero below speaks for the purge alone.
    world.disk.resetCalls();
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_EQ(table(), before);
    EXPECT_EQ(world.disk.calls(SimCall::Write), 0u);
    EXPECT_EQ(reg().cursor(), 0);
}

TEST_F(RecordWrites, Purge_AcrossChunks_MovesEveryRecordToItsPlace) {
    // 60000-byte records: two to a chunk of the purge's buffer.
    TableImage t;
    t.fields = {{"n", 3, 4, 0}, {"pad", 10, 8, 59992}};
    t.recordSize = 60000;
    open(t);
    for (int32_t i = 0; i < 7; ++i) reg().addRecord({FieldValue::integer(i)});
    // The purge has to close gaps within and between chunks: record 3 moves to place 1, 4 to place
    // 2 and 6 to place 3.
    for (int32_t i : {1, 2, 5}) {
        reg().goToFirst();
        reg().skip(i);
        reg().deleteRecord();
    }
    ASSERT_TRUE(reg().purgeDeleted());
    std::vector<int64_t> left;
    for (reg().goToFirst(); !reg().isAfterLast(); reg().skip())
        left.push_back(reg().readField("n").asInt());
    EXPECT_EQ(left, (std::vector<int64_t>{0, 3, 4, 6}));
}

TEST_F(RecordWrites, Purge_ReadFailsMidway_LosesNoRecord) {
    TableImage t;
    t.fields = {{"n", 3, 4, 0}, {"pad", 10, 8, 59992}};
    t.recordSize = 60000;
    open(t);
    for (int32_t i = 0; i < 6; ++i) reg().addRecord({FieldValue::integer(i)});
    reg().goToFirst();
    reg().deleteRecord();
    // With the first record marked, the survivors all have to move up by one, so the failure comes
    // while the table is partly moved. Records 4 and 5 make up the third chunk.
    world.disk.fail(SimCall::Read, 3, platform::FileError::HardwareFault);  // the third chunk
    EXPECT_FALSE(reg().purgeDeleted());
    EXPECT_EQ(lastFailure().code, Failure::HardwareFault);
    std::vector<int64_t> live;
    for (reg().goToFirst(); !reg().isAfterLast(); reg().skip()) {
        // A positive serial means a live record. The list must hold each survivor once and in
        // order, so a leftover of a moved record may not count as live beside its new place.
        if (*reg().readSerial() > 0) live.push_back(reg().readField("n").asInt());
    }
    EXPECT_EQ(live, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(reg().purgeDeleted());
    EXPECT_EQ(reg().recordCount(), 5);
}

TEST_F(RecordWrites, Add_DiskFull_LeavesCountAndReopensClean) {
    open(textTable());
    reg().addRecord({FieldValue::text("a")});
    const Bytes before = table();
    // Four more bytes are less than the 16 of a record, so the add stops partway. The count must
    // still say 1, which keeps the partial record out of the table.
    world.disk.fillAfter(4);
    EXPECT_FALSE(reg().addRecord({FieldValue::text("b")}));
    EXPECT_EQ(lastFailure().code, Failure::DiskFull);
    world.disk.clearFaults();
    EXPECT_EQ(reg().recordCount(), 1);
    ASSERT_EQ(world.other.open(kTable, "w"), 1);  // cuts the torn tail
    EXPECT_EQ(*world.disk.read(kTable), before);
}

}  // namespace
}  // namespace veskaro::tables
