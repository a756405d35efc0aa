#include "ReplyFixture.h"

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
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "two"}}));
    layer.choose(names::kMainWindow, names::kDeleteItem);
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}}));
}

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
