#include "ReplyFixture.h"
#include "replies/ReplyTable.h"

namespace veskaro::replies::testing {
namespace {

using Stored = std::vector<std::tuple<double, std::string, std::string>>;

class ReplyEditorWindow : public ReplyFixture {
protected:
    void openEditorForRow(int32_t row) {
        selectRow(row);
        layer.choose(names::kMainWindow, names::kEditItem);
    }
    void typeInEditor(const char* box, const std::string& text) {
        layer.set(names::kReplyEditor, box, app::Property::Text, text);
    }
    void save() { click(names::kReplyEditor, names::kEditorSave); }
};

TEST_F(ReplyEditorWindow, Add_NumbersPastTheCountAndTheLargestNumber_ThenClearsTheBody) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "A", "two");
    addReply(3, "A", "three");
    ASSERT_TRUE(registry.select("reply"));
    registry.goToFirst();
    registry.skip();
    ASSERT_TRUE(registry.deleteRecord());  // number 2 goes: two records left, 1 and 3
    ASSERT_TRUE(registry.purgeDeleted());
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorCategory, "B");
    typeInEditor(names::kEditorBody, "new\r\nreply");
    save();
    typeInEditor(names::kEditorBody, "next");
    save();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("添加成功"), cp936("添加成功")}));
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {3, "A", "three"}, {4, "B", "new\r\nreply"}, {5, "B", "next"}}));
    EXPECT_EQ(editorText(names::kEditorBody), "");
    EXPECT_EQ(editorText(names::kEditorCategory), "B");
    EXPECT_EQ(editorText(names::kEditorNumber), "");
}

TEST_F(ReplyEditorWindow, Add_AfterALargeNumber_TakesTheCountWhenItIsLarger) {
    openReplyTable();
    addReply(0.5, "A", "a");
    addReply(-7, "A", "b");
    click(names::kMainWindow, names::kAddButton);
    save();
    EXPECT_EQ(std::get<0>(stored().back()), 3);
}

TEST_F(ReplyEditorWindow, Edit_PrefillsFromTheRow_AndSaveChangesThatRecord) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    openEditorForRow(1);
    EXPECT_EQ(editorText(names::kEditorNumber), "2");
    EXPECT_EQ(editorText(names::kEditorCategory), "B");
    EXPECT_EQ(editorText(names::kEditorBody), "two");
    typeInEditor(names::kEditorBody, "changed");
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("修改成功")});
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "changed"}}));
    EXPECT_TRUE(layer.isOpen(names::kReplyEditor));
}

TEST_F(ReplyEditorWindow, EditWhileOpen_OnlyActivates_TheSaveStillChangesTheFirstRow) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    openEditorForRow(0);
    openEditorForRow(1);
    EXPECT_EQ(editorText(names::kEditorNumber), "1");
    // 新增 now clears the selection, but the editor keeps its number: a save changes it.
    click(names::kMainWindow, names::kAddButton);
    save();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("修改成功")});
    // Closed and opened again for row 2: filled anew.
    layer.close(names::kReplyEditor);
    openEditorForRow(1);
    EXPECT_EQ(editorText(names::kEditorNumber), "2");
}

TEST_F(ReplyEditorWindow, Save_NumberOfNoRecord_SaysNotFound) {
    openReplyTable();
    addReply(1, "A", "one");
    replies.list.fill();
    openEditorForRow(0);
    removeAllReplies();
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("找不到该记录")});
}

TEST_F(ReplyEditorWindow, Save_RepeatedNumbers_ChangesTheFirstInRecordOrder) {
    openReplyTable();
    addReply(3, "A", "first");
    addReply(3.00000005, "A", "second");  // within 1e-7 of 3
    addReply(4, "A", "other");
    replies.list.fill();
    openEditorForRow(1);
    typeInEditor(names::kEditorBody, "changed");
    save();
    EXPECT_EQ(stored(), (Stored{{3, "A", "changed"}, {3.00000005, "A", "second"}, {4, "A", "other"}}));
}

TEST_F(ReplyEditorWindow, ReplyTableNotOpen_AddFailsAndChangeFindsNothing) {
    openNoteTable();
    click(names::kMainWindow, names::kAddButton);
    save();
    typeInEditor(names::kEditorNumber, "1");
    save();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("添加失败"), cp936("找不到该记录")}));
    ASSERT_TRUE(registry.select("mark"));
    EXPECT_EQ(registry.recordCount(), 0);
}

TEST_F(ReplyEditorWindow, Add_RefusedByTheTable_SaysAddFailedAndKeepsTheBoxes) {
    openReplyTable();
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorBody, "kept");
    disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull, platform::SimRepeat::ForGood);
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("添加失败")});
    EXPECT_EQ(editorText(names::kEditorBody), "kept");
}

TEST(ReplyNumberText, ReadsLeadingBlanksSignAndDigits_FullWidthToo) {
    const struct {
        std::string text;
        int32_t want;
    } cases[] = {
        {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"4 5", 4}, {"\t9", 9},
        {cp936("１２"), 12}, {cp936("－３"), -3}, {cp936("　＋５"), 5}, {"1" + cp936("２") + "3", 123},
        {cp936("一2"), 0}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumberText(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace veskaro::replies::testing
