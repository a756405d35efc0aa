#include "ReplyFixture.h"
#include "tables/LockProtocol.h"

namespace veskaro::replies::testing {
namespace {

using Stored = std::vector<std::tuple<double, std::string, std::string>>;
using ReplyMenuTest = ReplyFixture;

TEST_F(ReplyMenuTest, RightClick_ShowsTheMenuBesideTheCursor_OnlyWithARowSelected) {
    openReplyTable();
    addReply(1, "A", "one");
    replies.list.fill();
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::RightClick);
    EXPECT_TRUE(layer.shownMenus().empty());
    selectRow(0);
    layer.raise(names::kMainWindow, names::kReplyList, ui::Event::RightClick);
    ASSERT_EQ(layer.shownMenus().size(), 1u);
    EXPECT_EQ(layer.shownMenus()[0].menu, names::kReplyMenu);
    EXPECT_EQ(layer.shownMenus()[0].dx, 3);
    EXPECT_EQ(layer.shownMenus()[0].dy, 3);
}

TEST_F(ReplyMenuTest, Delete_RemovesAndPurges_TheRowStaysUntilTheNextFill) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    selectRow(0);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    layer.choose(names::kMainWindow, names::kDeleteItem);  // again, without a refresh
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("删除成功"), cp936("找不到该记录")}));
    EXPECT_EQ(stored(), (Stored{{2, "B", "two"}}));
    ASSERT_TRUE(registry.select("reply"));
    EXPECT_EQ(registry.recordCount(), 1);  // purged
    EXPECT_EQ(rows().size(), 2u);
}

// Numbers repeat in tables of older imports: each row deletes its own record, once.
TEST_F(ReplyMenuTest, Delete_RepeatedNumbers_DeletesTheChosenRowsRecord) {
    openReplyTable();
    addReply(3, "A", "first");
    addReply(3, "B", "second");
    replies.list.fill();
    selectRow(1);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(stored(), (Stored{{3, "A", "first"}}));
    layer.choose(names::kMainWindow, names::kDeleteItem);  // the same row, not refilled
    EXPECT_EQ(stored(), (Stored{{3, "A", "first"}}));
    selectRow(0);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("删除成功"), cp936("找不到该记录"),
                                                    cp936("删除成功")}));
}

TEST_F(ReplyMenuTest, Delete_ReplyTableNotOpen_FindsNothingAndLeavesTheNotes) {
    openNoteTable();
    ASSERT_TRUE(registry.addRecord({FieldValue::text("wxid"), FieldValue::text("note")}));
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("找不到该记录")});
    ASSERT_TRUE(registry.select("mark"));
    EXPECT_EQ(registry.recordCount(), 1);
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(ReplyMenuTest, Delete_RefusedByTheTable_SaysDeleteFailed) {
    openReplyTable();
    addReply(1, "A", "one");
    replies.list.fill();
    selectRow(0);
    disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
              platform::SimRepeat::ForGood);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("删除失败")});
    EXPECT_TRUE(clock.sleeps().empty());  // a full disk is not waited out
}

TEST_F(ReplyMenuTest, Delete_WhenAnotherProcessHoldsARecord_SaysDeleteFailedAndKeepsIt) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    selectRow(1);
    {
        auto other = holdReplyTableByte(replyRecordByte(0));
        layer.choose(names::kMainWindow, names::kDeleteItem);
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("删除失败")});
    EXPECT_EQ(clock.totalSleptMs(), tables::locking::kSharedWriteRetryMs);  // then it gave up
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "two"}}));
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}}));
}

// Another process holds the record for a moment, as a colleague's refresh does: the
// delete waits it out, pausing as the table layer does, instead of failing.
TEST_F(ReplyMenuTest, Delete_RecordHeldForAMoment_WaitsThenDeletes) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    selectRow(1);
    auto held = holdReplyTableByte(replyRecordByte(1));
    clock.onSleep([&](uint32_t) {
        if (clock.sleeps().size() == 5) held.reset();
    });
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("删除成功")});
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}}));
    ASSERT_EQ(clock.sleeps().size(), 5u);
    for (uint32_t pause : clock.sleeps()) {
        EXPECT_GE(pause, tables::locking::kRetryPauseBaseMs);
        EXPECT_LE(pause, tables::locking::kLongestRetryPauseMs);
    }
}

// Any byte another process holds refuses the purge, which needs the whole file. The
// reply is marked all the same: 删除成功, gone at the next refresh, and purged by the next
// delete.
TEST_F(ReplyMenuTest, Delete_PurgeRefused_TheReplyIsGoneAndTheNextDeletePurgesIt) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    addReply(3, "C", "three");
    replies.list.fill();
    selectRow(1);
    {
        auto other = holdReplyTableByte(0);
        layer.choose(names::kMainWindow, names::kDeleteItem);
        EXPECT_EQ(storedSerials(), (std::vector<int32_t>{1, -2, 3}));
        click(names::kMainWindow, names::kRefreshButton);
        EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "one", 1}, {"2", "C", "three", 3}}));
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("删除成功")});
    selectRow(1);
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(storedSerials(), std::vector<int32_t>{1});
}

class ReplyMenuRecordGone : public ReplyFixture,
                            public ::testing::WithParamInterface<RecordTakenAway> {};

// The row's record is gone, though a record with its number may be there: nothing is
// deleted.
TEST_P(ReplyMenuRecordGone, Delete_SaysNotFoundAndDeletesNothing) {
    openReplyTable();
    openReplyTableAsOther();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    selectRow(0);
    ASSERT_TRUE(other.select("reply"));
    GetParam().change(other);
    const Stored before = stored();
    const std::vector<int32_t> serials = storedSerials();
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("找不到该记录")});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(storedSerials(), serials);
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyMenuRecordGone, ::testing::ValuesIn(recordsTakenAway()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplyMenuTest, Edit_OpensTheEditorForTheSelectedRow) {
    openReplyTable();
    addReply(5, "A", "five");
    replies.list.fill();
    selectRow(0);
    layer.choose(names::kMainWindow, names::kEditItem);
    EXPECT_EQ(editorText(names::kEditorNumber), "5");
    EXPECT_EQ(std::get<int32_t>(
                  layer.get(names::kMainWindow, names::kReplyList, ui::Property::SelectedRow)),
              0);
}

}  // namespace
}  // namespace veskaro::replies::testing
