// The table changes the program and the table tool make, as kill sweeps run them.
#include "SweepChanges.h"

#include <gtest/gtest.h>

#include "tables/Schema.h"

namespace veskaro::tables::testing {
namespace {

using Step = std::function<bool(TableRegistry&)>;

std::string text(size_t length, char fill) { return std::string(length, fill); }

// Notes of three contacts, the middle one holding a note of middleLength bytes; a free
// list from a note emptied before.
std::function<void(TableRegistry&)> notes(size_t middleLength) {
    // The length is captured by value because the function runs after notes has returned. The last
    // modify empties the fourth contact's note, as that record is still current after its add; its
    // 900 bytes supply the free space.
    return [middleLength](TableRegistry& reg) {
        ASSERT_TRUE(reg.addRecord({FieldValue::text("wxid_a"), FieldValue::text(text(1300, 'a'))}));
        ASSERT_TRUE(
            reg.addRecord({FieldValue::text("wxid_b"), FieldValue::text(text(middleLength, 'b'))}));
        ASSERT_TRUE(reg.addRecord({FieldValue::text("wxid_c"), FieldValue::text(text(600, 'c'))}));
        ASSERT_TRUE(reg.addRecord({FieldValue::text("wxid_d"), FieldValue::text(text(900, 'd'))}));
        ASSERT_TRUE(reg.modifyRecord({std::nullopt, FieldValue::text("")}));
    };
}

// The note of the second contact becomes newLength bytes.
Step noteOfB(size_t newLength) {
    // The setup leaves the cursor on the last record, so the step finds the second one from the
    // start. The nullopt leaves the contact's name alone.
    return [newLength](TableRegistry& reg) {
        reg.goToFirst();
        return reg.skip() &&
               reg.modifyRecord({std::nullopt, FieldValue::text(text(newLength, 'n'))});
    };
}

// Both texts differ in length from record to record: 30, 60 and 90 bytes for the first, 1100, 550
// and 366 for the second.
void replies(TableRegistry& reg) {
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(reg.addRecord({FieldValue::real(i), FieldValue::text(text(30 * i, 'k')),
                                   FieldValue::text(text(1100 / i, char('p' + i)))}));
    }
}

// Index 0 needs no skip after goToFirst. A skip that fails ends the step with false before
// anything is deleted.
Step deleteAt(int32_t index) {
    return [index](TableRegistry& reg) {
        reg.goToFirst();
        return (index == 0 || reg.skip(index)) && reg.deleteRecord();
    };
}

// Records of about 50 kB, so a purge moves them through three buffers and many of its
// writes cross a page boundary; a memo field beside them.
std::vector<FieldSpec> wideFields() {
    return {{"k", FieldKind::Text, 50000}, {"m", FieldKind::Memo, 0}};
}

// Each record has its own letters and lengths, so one that ends up in the wrong place or with
// another's memo can be told apart. The longest key is 40000 + 997 * 8 = 47976 bytes, within the
// field's 50000.
std::function<void(TableRegistry&)> wideRecords(std::vector<int32_t> deleted) {
    return [deleted](TableRegistry& reg) {
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(reg.addRecord({FieldValue::text(text(40000 + 997 * i, char('a' + i))),
                                       FieldValue::text(text(300 + 400 * i, char('A' + i)))}));
        }
        // Deleting only marks a record, so the later indices still fit. Done here, the marks
        // belong to the starting table and the purge is the sweep's only step.
        for (int32_t index : deleted) ASSERT_TRUE(deleteAt(index)(reg));
    };
}

bool purge(TableRegistry& reg) { return reg.purgeDeleted(); }

}  // namespace

// Each case holds a name, the fields, the function that fills the table and the steps to run in
// order. Of the wide purges, marking 0, 3 and 4 makes every survivor move, while marking 1, 7 and
// 8 keeps record 0 in place and drops the tail.
std::vector<SweepCase> sweepChanges() {
    const auto note = schema::noteFields();
    const auto reply = schema::replyFields();
    return {
        {"note_add", note, notes(700), {[](TableRegistry& reg) {
             return reg.addRecord(
                 {FieldValue::text("wxid_new"), FieldValue::text(text(1200, 'w'))});
         }}},
        {"note_add_empty", note, notes(700), {[](TableRegistry& reg) {
             return reg.addRecord({FieldValue::text("wxid_new"), FieldValue::text("")});
         }}},
        {"note_longer", note, notes(700), {noteOfB(2100)}},
        {"note_shorter", note, notes(2100), {noteOfB(300)}},
        {"note_from_empty", note, notes(0), {noteOfB(900)}},
        {"note_to_empty", note, notes(1200), {noteOfB(0)}},
        {"note_one_block", note, notes(100), {noteOfB(450)}},
        {"reply_both_fields", reply, replies, {[](TableRegistry& reg) {
             reg.goToFirst();
             // One modify lengthens the first text from 60 to 700 bytes and shortens the second
             // from 550 to 200.
             return reg.skip() && reg.modifyRecord({std::nullopt, FieldValue::text(text(700, 'x')),
                                                    FieldValue::text(text(200, 'y'))});
         }}},
        {"reply_delete", reply, replies, {deleteAt(1)}},
        {"reply_delete_then_purge", reply, replies, {deleteAt(1), purge}},
        {"purge_one_buffer", note, notes(700), {deleteAt(0), deleteAt(2), purge}},
        {"purge_three_buffers", wideFields(), wideRecords({0, 3, 4}), {purge}},
        {"purge_three_buffers_tail", wideFields(), wideRecords({1, 7, 8}), {purge}},
    };
}

const SweepCase* sweepChange(std::string_view name) {
    // The list is static so that the returned pointer stays valid after the call.
    static const std::vector<SweepCase> all = sweepChanges();
    for (const SweepCase& c : all) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace veskaro::tables::testing
