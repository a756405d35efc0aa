/*
 * Tests how stored bytes become field values, and what a read gives when it cannot succeed. Tests
 * lay out records byte by byte, put the table and, where needed, its memo file on a simulated
 * disk, and read through the registry. Memo and raw fields hold only a block number in the record;
 * their value is a chain of blocks in the memo file. A failed read still returns a value, empty
 * and of the field's kind, so lastFailure() is what tells it from a field that is really empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/k.edb";
// Never passed to open: the registry finds the memo file by itself, beside the table.
constexpr const char* kMemo = "/sim/k.EDT";

// One field of every kind, packed from offset 4.
TableImage everyKind() {
    TableImage t;
    // Each offset is the one before plus that field's width: i64 at 11 takes 8 bytes, so f32 is at
    // 19. Only txt states its width, 6. raw and memo take 4 bytes each, which ends the record at
    // 58.
    t.fields = {{"u8", 1, 4, 0},   {"i16", 2, 5, 0},   {"i32", 3, 7, 0},   {"i64", 4, 11, 0},
                {"f32", 5, 19, 0}, {"f64", 6, 23, 0},  {"flag", 7, 31, 0}, {"when", 8, 32, 0},
                {"fn", 9, 40, 0},  {"txt", 10, 44, 6}, {"raw", 11, 50, 0}, {"memo", 12, 54, 0}};
    t.recordSize = 58;
    return t;
}

class ReadField : public ::testing::Test {
protected:
    void open(const TableImage& t, const MemoImage& m) {
        world.disk.write(kTable, t.bytes());
        world.disk.write(kMemo, m.bytes());
        ASSERT_EQ(world.registry.open(kTable, "k"), 1);
    }
    FieldValue read(const char* name) { return world.registry.readField(name); }
    SimWorld world;
};

TEST_F(ReadField, EveryKind_GivesItsValueKindAndPayload) {
    TableImage t = everyKind();
    MemoImage m;
    Bytes r = record(58, 1);
    r[4] = 200;
    r[5] = 0xFE, r[6] = 0xFF;  // -2
    putI32(r, 7, -123456);
    // Low half first: these two make 0x7F00000001020304.
    putI32(r, 11, 0x01020304), putI32(r, 15, 0x7F000000);
    float f = 1.5f;
    std::memcpy(&r[19], &f, 4);
    putF64(r, 23, -2.25);
    // 7 must read as true, so a flag is not compared with 1.
    r[31] = 7;
    putF64(r, 32, 45000.5);
    putI32(r, 40, int32_t(0xDEADBEEF));
    // Text ends at the first NUL, so "zz" must not appear. The same holds for the memo below,
    // which reads as "note", while raw keeps its leading zero byte and all three bytes.
    std::memcpy(&r[44], "ab\0zz", 5);
    putI32(r, 50, m.addChain(std::string("\x00\x01\x02", 3)));
    putI32(r, 54, m.addChain(std::string("note\0hidden", 11)));
    t.records = {r};
    t.recordCount = 1;
    open(t, m);

    EXPECT_EQ(read("u8"), FieldValue::byte(200));
    EXPECT_EQ(read("i16"), FieldValue::shortInt(-2));
    EXPECT_EQ(read("i32"), FieldValue::integer(-123456));
    EXPECT_EQ(read("i64"), FieldValue::longInt(0x7F00000001020304));
    EXPECT_EQ(read("f32"), FieldValue::single(1.5f));
    EXPECT_EQ(read("f64"), FieldValue::real(-2.25));
    EXPECT_EQ(read("flag"), FieldValue::boolean(true));
    EXPECT_EQ(read("when"), FieldValue::dateTime(45000.5));
    EXPECT_EQ(read("fn"), FieldValue::funcPtr(0xDEADBEEF));
    EXPECT_EQ(read("TXT"), FieldValue::text("ab"));
    EXPECT_EQ(read("raw"), FieldValue::bytes(std::string("\x00\x01\x02", 3)));
    EXPECT_EQ(read("memo"), FieldValue::text("note"));
    EXPECT_EQ(lastFailure().code, Failure::None);
}

TEST_F(ReadField, DateTime_ClampedToTheCalendar) {
    TableImage t = everyKind();
    // One record for each value, read in this order: too low becomes -657434, too high becomes
    // 2958465, and 0 passes unchanged.
    for (double d : {-1e9, 1e9, 0.0}) {
        Bytes r = record(58, 1);
        putF64(r, 32, d);
        t.records.push_back(r);
    }
    t.recordCount = 3;
    open(t, {});
    EXPECT_EQ(read("when").asReal(), -657434);
    world.registry.skip();
    EXPECT_EQ(read("when").asReal(), 2958465);
    world.registry.skip();
    EXPECT_EQ(read("when").asReal(), 0);
}

TEST_F(ReadField, TextFillingItsWidth_ReadsWholeWithoutNul) {
    TableImage t = everyKind();
    Bytes r = record(58, 1);
    std::memcpy(&r[44], "abcdef", 6);
    r[50] = 0x33;  // the next field's bytes must not run into the text
    t.records = {r};
    t.recordCount = 1;
    open(t, {});
    EXPECT_EQ(read("txt"), FieldValue::text("abcdef"));
}

TEST_F(ReadField, MemoAcrossBlocks_JoinedInChainOrder) {
    TableImage t = everyKind();
    MemoImage m;
    std::string value(1234, 'x');
    // The letters repeat every 26 bytes, which does not divide a block's 500 bytes of value. The
    // three parts, 500, 500 and 234 bytes, therefore begin with a, g and m, and joining them in
    // the wrong order would show.
    for (size_t i = 0; i < value.size(); ++i) value[i] = char('a' + i % 26);
    Bytes r = record(58, 1);
    putI32(r, 54, m.addChain(value));
    t.records = {r};
    t.recordCount = 1;
    open(t, m);
    EXPECT_EQ(read("memo").asBytes(), value);
}

TEST_F(ReadField, BrokenChains_FailWithEmptyValue) {
    struct Case {
        const char* name;
        std::function<int32_t(MemoImage&)> build;
    };
    // build returns the block number the record will point to. addBlock takes the previous and
    // next block numbers and the data; the first block added is number 1.
    const Case cases[] = {
        {"loop",
         [](MemoImage& m) {
             m.addBlock(0, 2, "ab");
             // The second block is number 2 and points back to 1, so subtracting 1 starts the
             // chain at the first block.
             return m.addBlock(1, 1, "cd") - 1;
         }},
        {"self loop", [](MemoImage& m) { return m.addBlock(0, 1, "ab"); }},
        {"past the file", [](MemoImage& m) { return m.addBlock(0, 40, "ab"); }},
        {"negative next", [](MemoImage& m) { return m.addBlock(0, -3, "ab"); }},
        {"first past the file", [](MemoImage&) { return 7; }},
        {"too long",
         [](MemoImage& m) {
             int32_t b = m.addBlock(0, 0, "ab");
             // Offset 8 of a block holds its length. 501 is one more than fits in a 512-byte block
             // behind its 12-byte head.
             putI32(m.blocks[size_t(b)], 8, 501);
             return b;
         }},
        {"negative length",
         [](MemoImage& m) {
             int32_t b = m.addBlock(0, 0, "ab");
             putI32(m.blocks[size_t(b)], 8, -1);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no file, lock or open table carries over from the one
        // before.
        SimWorld w;
        TableImage t = everyKind();
        MemoImage m;
        Bytes r = record(58, 1);
        putI32(r, 54, c.build(m));
        // raw points to the same broken chain, so both kinds of memo field are tried on it, each
        // with its own empty value.
        putI32(r, 50, getI32(r, 54));
        t.records = {r};
        t.recordCount = 1;
        w.disk.write(kTable, t.bytes());
        w.disk.write(kMemo, m.bytes());
        ASSERT_EQ(w.registry.open(kTable, "k"), 1);
        EXPECT_EQ(w.registry.readField("memo"), FieldValue::text(""));
        EXPECT_EQ(lastFailure().code, Failure::MemoAccessFailed);
        EXPECT_EQ(w.registry.readField("raw"), FieldValue::bytes(""));
        EXPECT_EQ(lastFailure().code, Failure::MemoAccessFailed);
        EXPECT_FALSE(w.disk.isLocked(kMemo, 0, 0x7FFFFFFF));
    }
}

TEST_F(ReadField, CursorOutsideRecords_FailsWithEmptyValueOfFieldKind) {
    TableImage t = everyKind();
    t.records = {record(58, 1)};
    t.recordCount = 1;
    open(t, {});
    // The two ends fail differently: -1 gives NoCurrentRecord, the position behind the last record
    // gives SeekFailed.
    world.registry.skip(-1);
    EXPECT_EQ(read("i32"), FieldValue::emptyOf(ValueKind::Int32));
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentRecord);
    world.registry.goToFirst();
    world.registry.skip();
    EXPECT_EQ(read("txt"), FieldValue::emptyOf(ValueKind::Text));
    EXPECT_EQ(lastFailure().code, Failure::SeekFailed);
    // The cursor is still behind the last record, so NoSuchField shows that the name is looked up
    // before the position matters.
    EXPECT_EQ(read("nope").kind(), ValueKind::None);
    EXPECT_EQ(lastFailure().code, Failure::NoSuchField);
}

TEST_F(ReadField, FieldCutShortByEndOfFile_FailsWithFieldReadFailed) {
    TableImage t = everyKind();
    t.records = {record(58, 1)};
    t.recordCount = 1;
    open(t, {});
    Bytes b = *world.disk.read(kTable);
    // memo is the last field, at 54 to 57, so two of its four bytes remain. Without a whole block
    // number there is no chain to follow, hence FieldReadFailed and not MemoAccessFailed.
    b.resize(b.size() - 2);  // another process cut the file after open
    world.disk.write(kTable, b);
    EXPECT_EQ(read("memo"), FieldValue::text(""));
    EXPECT_EQ(lastFailure().code, Failure::FieldReadFailed);
}

// Another process's lock is said as such, never as damage: a reader waits a lock out,
// where it would pass over a damaged record.
TEST_F(ReadField, LockHeldByAnotherProcess_ReadsRefusedAtOnceWithEmptyValues) {
    TableImage t = everyKind();
    MemoImage m;
    Bytes r = record(58, 1);
    putI32(r, 7, 42);
    std::memcpy(&r[44], "ab", 2);
    putI32(r, 54, m.addChain("note"));
    t.records = {r};
    t.recordCount = 1;
    t.nextSerial = 2;
    open(t, m);
    struct Case {
        const char* name;
        uint64_t held;  // a byte the other process locks
        // True when the call gave its empty answer. The record holds 42, "ab" and "note", so the
        // same call must return false once the lock is gone.
        std::function<bool(TableRegistry&)> refused;
    };
    // Holding the record's first byte is enough to refuse fields that lie further in. describe is
    // tried against the header instead.
    const uint64_t header = 16, first = t.dataStart();
    const Case cases[] = {
        {"int", first,
         [](TableRegistry& reg) {
             return reg.readField("i32") == FieldValue::emptyOf(ValueKind::Int32);
         }},
        {"memo", first,
         [](TableRegistry& reg) { return reg.readField("memo") == FieldValue::text(""); }},
        {"by position", first,
         [](TableRegistry& reg) { return reg.readFieldAt(9) == FieldValue::text(""); }},
        {"serial", first, [](TableRegistry& reg) { return !reg.readSerial().has_value(); }},
        {"describe", header, [](TableRegistry& reg) { return !reg.describe().has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileError e;
        auto holder = world.otherFiles.openExisting(kTable, e);
        ASSERT_EQ(holder->lock(c.held, 1), platform::LockOutcome::Granted);
        EXPECT_TRUE(c.refused(world.registry));
        EXPECT_EQ(lastFailure().code, Failure::LockConflict);
        // None of these reads waits or retries; the refusal comes back without a sleep.
        EXPECT_TRUE(world.clock.sleeps().empty());
        holder.reset();
        EXPECT_FALSE(world.disk.isLocked(kTable, 0, 0x7FFFFFFF));
        EXPECT_FALSE(c.refused(world.registry));
        EXPECT_EQ(lastFailure().code, Failure::None);
    }
}

// The names differ only in case, so a lookup by name reaches the first field and the second can be
// read only by position. The table has no memo fields and opens without a memo file.
TEST_F(ReadField, DuplicateNames_FirstFieldWins) {
    TableImage t;
    t.fields = {{"Name", 3, 4, 0}, {"NAME", 3, 8, 0}};
    t.recordSize = 12;
    Bytes r = record(12, 1);
    putI32(r, 4, 1);
    putI32(r, 8, 2);
    t.records = {r};
    t.recordCount = 1;
    world.disk.write(kTable, t.bytes());
    ASSERT_EQ(world.registry.open(kTable, "k"), 1);
    EXPECT_EQ(read("name").asInt(), 1);
    EXPECT_EQ(world.registry.readFieldAt(1).asInt(), 2);
}

}  // namespace
}  // namespace veskaro::tables
