#include <optional>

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
        layer.set(names::kReplyEditor, box, ui::Property::Text, text);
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
    EXPECT_EQ(
        stored(),
        (Stored{{1, "A", "one"}, {3, "A", "three"}, {4, "B", "new\r\nreply"}, {5, "B", "next"}}));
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

// Numbers repeat in tables of older imports: the save changes the row's own record.
TEST_F(ReplyEditorWindow, Save_RepeatedNumbers_ChangesTheChosenRowsRecord) {
    openReplyTable();
    addReply(3, "A", "first");
    addReply(3.00000005, "A", "second");  // within 1e-7 of 3
    addReply(4, "A", "other");
    replies.list.fill();
    openEditorForRow(1);
    typeInEditor(names::kEditorBody, "changed");
    save();
    EXPECT_EQ(stored(),
              (Stored{{3, "A", "first"}, {3.00000005, "A", "changed"}, {4, "A", "other"}}));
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
    disk.fail(platform::SimCall::Write, 1, platform::FileError::DiskFull,
              platform::SimRepeat::ForGood);
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("添加失败")});
    EXPECT_EQ(editorText(names::kEditorBody), "kept");
}

// A search or walk that another process's lock ended proves nothing: no "not found",
// and no number taken from a walk that may have missed the largest.
TEST_F(ReplyEditorWindow, Save_WhenAnotherProcessHoldsARecord_FailsAndNeverTakesItForAbsent) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    openEditorForRow(1);
    typeInEditor(names::kEditorBody, "changed");
    {
        auto other = holdReplyTableByte(replyRecordByte(0));
        save();
    }
    layer.close(names::kReplyEditor);
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorBody, "new");
    {
        auto other = holdReplyTableByte(replyRecordByte(1));
        save();
    }
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{cp936("修改失败"), cp936("添加失败")}));
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "two"}}));
    EXPECT_EQ(editorText(names::kEditorBody), "new");
    save();
    EXPECT_EQ(stored().back(), (std::tuple<double, std::string, std::string>{3, "", "new"}));
}

class NumberKindTable : public ReplyFixture {
public:
    explicit NumberKindTable(tables::FieldKind kind) : ReplyFixture(kind) {}
    void TestBody() override {}
    using ReplyFixture::addReply;
    using ReplyFixture::layer;
    using ReplyFixture::openReplyTable;
    // Adds a reply through the editor; its number, or nothing when the add failed.
    std::optional<double> addThroughTheEditor() {
        click(names::kMainWindow, names::kAddButton);
        layer.set(names::kReplyEditor, names::kEditorBody, ui::Property::Text, std::string("new"));
        const size_t before = stored().size();
        click(names::kReplyEditor, names::kEditorSave);
        if (stored().size() == before) return std::nullopt;
        return std::get<0>(stored().back());
    }
};

// A new number must fit the field and a row's 32-bit item value, or the row would
// carry another number than the record and the reply could never be found again.
TEST(ReplyEditorNumbers, ANewNumberFitsTheFieldAndTheRowValue) {
    using tables::FieldKind;
    const struct {
        const char* what;
        FieldKind kind;
        std::vector<FieldValue> numbers;
        std::optional<double> want;
    } cases[] = {
        {"empty table", FieldKind::Byte, {}, 1},
        {"one past the largest", FieldKind::Double, {FieldValue::real(1), FieldValue::real(7)}, 8},
        {"a byte holding 255", FieldKind::Byte, {FieldValue::byte(255)}, 1},
        {"a byte holding 1 and 255",
         FieldKind::Byte,
         {FieldValue::byte(1), FieldValue::byte(255)},
         2},
        {"a short holding 32767",
         FieldKind::Short,
         {FieldValue::shortInt(1), FieldValue::shortInt(32767)},
         2},
        {"an int holding 2147483647", FieldKind::Int, {FieldValue::integer(2147483647)}, 1},
        {"a double holding 3e9",
         FieldKind::Double,
         {FieldValue::real(1), FieldValue::real(3e9)},
         2},
        {"a long holding 2^40", FieldKind::Long, {FieldValue::longInt(int64_t{1} << 40)}, 1},
        {"a double holding 2147483646",
         FieldKind::Double,
         {FieldValue::real(2147483646)},
         2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NumberKindTable t(c.kind);
        t.openReplyTable();
        for (const auto& n : c.numbers) t.addReply(n, "A", "a");
        EXPECT_EQ(t.addThroughTheEditor(), c.want);
    }
}

TEST(ReplyEditorNumbers, EveryNumberAByteHoldsTaken_AddFails) {
    NumberKindTable t(tables::FieldKind::Byte);
    t.openReplyTable();
    for (int n = 1; n <= 255; ++n) t.addReply(FieldValue::byte(uint8_t(n)), "A", "a");
    EXPECT_EQ(t.addThroughTheEditor(), std::nullopt);
    EXPECT_EQ(t.layer.messageBoxes().back().text, cp936("添加失败"));
}

TEST(ReplyNumberText, ReadsLeadingBlanksSignAndDigits_FullWidthToo) {
    const struct {
        std::string text;
        int32_t want;
    } cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"4 5", 4},
        {"\t9", 9},
        {cp936("１２"), 12},
        {cp936("－３"), -3},
        {cp936("　＋５"), 5},
        {"1" + cp936("２") + "3", 123},
        {cp936("一2"), 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumberText(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace veskaro::replies::testing
