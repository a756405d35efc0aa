/*
 * Checks change marks and held sequences with two registries on one simulated disk: world.registry
 * stands for this process and world.other for another one. In the mark tests the other registry
 * writes, and the first is then asked whether its mark moved. That answer has three states: moved,
 * not moved, and nullopt when the mark could not be read, with the reason in lastFailure(). The
 * lock tests hold a single byte as a further process and watch which calls are refused or kept
 * out.
 */
#include <gtest/gtest.h>

#include <string>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

using namespace testing;

constexpr const char* kTable = "/sim/n.edb";
constexpr const char* kMemo = "/sim/n.EDT";
constexpr uint64_t kHeaderByte = 16;

// Two notes, "a" and "b", in the note table's layout, opened by this process and by
// another one on the same disk.
struct SharedNotes {
    SharedNotes() {
        world.disk.write(kTable, noteTable().bytes());
        world.disk.write(kMemo, MemoImage().bytes());
        // Both registries open the table while it is empty; the two notes are then added through
        // the other one, so this registry has to see records it did not write.
        EXPECT_EQ(world.registry.open(kTable, "mark"), 1);
        EXPECT_EQ(world.other.open(kTable, "mark"), 1);
        add("a", "note a");
        add("b", "note b");
    }
    void add(const std::string& id, const std::string& note) {
        ASSERT_TRUE(world.other.addRecord({FieldValue::text(id), FieldValue::text(note)}));
    }
    // Puts the other process's cursor on record index.
    void otherAt(int32_t index) {
        // skip counts from the current record, so going to the first one makes index absolute: 0
        // stays on "a", 1 lands on "b".
        world.other.goToFirst();
        ASSERT_TRUE(world.other.skip(index));
    }
    uint64_t recordByte(int32_t index) {
        // The lock on a record is tested at its first byte: records follow dataStart() without
        // gaps, so index 1 lies exactly one recordSize further on.
        return noteTable().dataStart() + uint64_t(index) * uint64_t(noteTable().recordSize);
    }
    TableRegistry& reg() { return world.registry; }
    SimWorld world;
};

// The setup is a base class and not part of the fixture, so that a test can also build fresh
// copies of it, one for each case of a table.
class ChangeMarks : public ::testing::Test, public SharedNotes {};

const std::string kNote = cp936("便签");

TEST_F(ChangeMarks, MarkOfTheNote_MovesWithEveryWriteOfItAndNoOtherWrite) {
    // The other process's write: the note of record 0 or 1 given a text, or deleted
    // (nullopt); or a note added (record -1).
    struct Case {
        const char* name;
        std::string before;  // the note of record 0 when marked
        int32_t record;
        std::optional<std::string> written;
        bool moved;
    };
    const std::string longNote(1300, 'x');  // three blocks
    const Case cases[] = {
        {"one block written over", "note a", 0, "new", true},
        {"a longer value in a new chain", "note a", 0, longNote, true},
        {"a long value changed", longNote, 0, "short", true},
        {"cleared", "note a", 0, "", true},
        {"an empty note given text", "", 0, "now", true},
        {"an empty note's record deleted", "", 0, std::nullopt, true},
        {"another note written", "note a", 1, longNote, false},
        {"a note added", "note a", -1, "note c", false},
        {"the same text written again", "note a", 0, "note a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk and new registries for each case, hiding the fixture's own, so that no case
        // sees the blocks or records an earlier one left.
        SharedNotes t;
        t.otherAt(0);
        ASSERT_TRUE(t.world.other.modifyRecord({std::nullopt, FieldValue::text(c.before)}));
        t.reg().goToFirst();
        std::optional<TableRegistry::ChangeMark> mark = t.reg().markOf(kNote);
        ASSERT_TRUE(mark);
        // Compared with false and not negated: an unreadable mark gives nullopt, which equals
        // neither true nor false and so fails here.
        EXPECT_EQ(t.reg().markMoved(*mark), false);
        if (c.record < 0) {
            t.add("c", *c.written);
        } else {
            t.otherAt(c.record);
            ASSERT_TRUE(
                c.written ? t.world.other.modifyRecord({std::nullopt, FieldValue::text(*c.written)})
                          : t.world.other.deleteRecord());
        }
        EXPECT_EQ(t.reg().markMoved(*mark), c.moved);
    }
}

TEST_F(ChangeMarks, CountMark_MovesWithAnAddOnly) {
    std::optional<TableRegistry::ChangeMark> mark = reg().countMark();
    ASSERT_TRUE(mark);
    // Changing an existing note leaves the record count alone, so the mark must stay; only the add
    // below may move it.
    otherAt(1);
    ASSERT_TRUE(world.other.modifyRecord({std::nullopt, FieldValue::text("changed")}));
    EXPECT_EQ(reg().markMoved(*mark), false);
    add("c", "note c");
    EXPECT_EQ(reg().markMoved(*mark), true);
}

TEST_F(ChangeMarks, MarkRead_RefusedByAnotherProcessesLock_IsNoAnswer) {
    reg().goToFirst();
    std::optional<TableRegistry::ChangeMark> mark = reg().markOf(kNote);
    ASSERT_TRUE(mark);
    ASSERT_TRUE(mark->inMemo);
    {
        // The lock is on the memo file at the mark's own offset, which is why the mark must lie in
        // the memo. It lasts until the block ends, and the same mark can be read again after it.
        auto held = platform::holdByteAsAnotherProcess(world.disk, kMemo, mark->offset);
        ASSERT_TRUE(held);
        EXPECT_EQ(reg().markMoved(*mark), std::nullopt);
        EXPECT_NE(lastFailure().code, Failure::None);
        EXPECT_EQ(reg().markOf(kNote), std::nullopt);
        EXPECT_TRUE(isLockRefusal(lastFailure().code));
    }
    EXPECT_EQ(reg().markMoved(*mark), false);
}

TEST_F(ChangeMarks, Holding_KeepsOtherProcessesOffTheLockUntilTheSequenceEnds) {
    struct Case {
        TableRegistry::Hold hold;
        uint64_t byte;
    };
    for (const Case& c : {Case{TableRegistry::Hold::Header, kHeaderByte},
                          Case{TableRegistry::Hold::Record, recordByte(1)}}) {
        SCOPED_TRACE(c.byte);
        otherAt(1);
        // The sequence below leaves "held" in this record, so the second case first needs "note b"
        // back.
        ASSERT_TRUE(world.other.modifyRecord({std::nullopt, FieldValue::text("note b")}));
        reg().goToFirst();
        ASSERT_TRUE(reg().skip(1));
        bool ran = false;
        const bool answer = reg().holding(c.hold, [&] {
            ran = true;
            EXPECT_FALSE(platform::holdByteAsAnotherProcess(world.disk, kTable, c.byte));
            // The sequence's own calls take the same lock again.
            EXPECT_EQ(reg().readField(kNote), FieldValue::text("note b"));
            EXPECT_TRUE(reg().modifyRecord({std::nullopt, FieldValue::text("held")}));
            // A reason the held calls would not give: finding it after holding() returns shows
            // that giving up the lock did not overwrite what the sequence reported.
            setFailure(Failure::Unknown);
            return false;
        });
        EXPECT_TRUE(ran);
        EXPECT_FALSE(answer);
        EXPECT_EQ(lastFailure().code, Failure::Unknown);  // the sequence's reason
        EXPECT_TRUE(platform::holdByteAsAnotherProcess(world.disk, kTable, c.byte));
        otherAt(1);
        EXPECT_EQ(world.other.readField(kNote), FieldValue::text("held"));
    }
}

TEST_F(ChangeMarks, Holding_ALockAnotherProcessHolds_RunsNothing) {
    reg().goToFirst();
    for (auto [hold, byte] : {std::pair{TableRegistry::Hold::Header, kHeaderByte},
                              std::pair{TableRegistry::Hold::Record, recordByte(0)}}) {
        auto held = platform::holdByteAsAnotherProcess(world.disk, kTable, byte);
        ASSERT_TRUE(held);
        bool ran = false;
        // The assignment yields true, so a sequence that did run would show up both in ran and in
        // the answer.
        EXPECT_FALSE(reg().holding(hold, [&] { return ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_TRUE(isLockRefusal(lastFailure().code));
    }
    reg().goToFirst();
    // Stepping back from the first record leaves the cursor on no record, so there is no record
    // lock to take.
    ASSERT_TRUE(reg().skip(-1));
    EXPECT_FALSE(reg().holding(TableRegistry::Hold::Record, [] { return true; }));
    EXPECT_EQ(lastFailure().code, Failure::NoCurrentRecord);
}

}  // namespace
}  // namespace veskaro::tables
