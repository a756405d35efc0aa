#include <map>
#include <optional>

#include "ReplyFixture.h"
#include "replies/ReplyTable.h"
#include "tables/LockProtocol.h"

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

class ReplyEditorRecordGone : public ReplyEditorWindow,
                              public ::testing::WithParamInterface<RecordTakenAway> {};

// The row's record is gone, though a record with its number may be there: nothing is
// changed.
TEST_P(ReplyEditorRecordGone, Save_SaysNotFoundAndChangesNothing) {
    openReplyTable();
    openReplyTableAsOther();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    openEditorForRow(0);
    ASSERT_TRUE(other.select("reply"));
    GetParam().change(other);
    const Stored before = stored();
    typeInEditor(names::kEditorBody, "changed");
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("找不到该记录")});
    EXPECT_EQ(stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyEditorRecordGone, ::testing::ValuesIn(recordsTakenAway()),
                         [](const auto& info) { return std::string(info.param.name); });

// A record marked deleted is gone for the operator, and for the number scan too.
TEST_F(ReplyEditorWindow, Add_NumberScanPassesOverRecordsMarkedDeleted) {
    openReplyTable();
    openReplyTableAsOther();
    addReply(1, "A", "one");
    addReply(2, "A", "two");
    addReply(3, "A", "three");
    ASSERT_TRUE(other.select("reply"));
    other.goToFirst();
    ASSERT_TRUE(other.skip(2));
    ASSERT_TRUE(other.deleteRecord());  // marked, not purged
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorBody, "new");
    save();
    EXPECT_EQ(stored().back(), (std::tuple<double, std::string, std::string>{3, "", "new"}));
}

// A colleague's refresh holds the record for a moment: the save waits it out with 保存
// disabled, then changes the record.
TEST_F(ReplyEditorWindow, Save_RecordHeldForAMoment_WaitsWithSaveDisabledThenChanges) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    openEditorForRow(1);
    typeInEditor(names::kEditorBody, "changed");
    auto held = holdReplyTableByte(replyRecordByte(1));
    std::vector<bool> disabledWhileWaiting;
    clock.onSleep([&](uint32_t) {
        disabledWhileWaiting.push_back(saveDisabled());
        if (clock.sleeps().size() == 3) held.reset();
    });
    save();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("修改成功")});
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "changed"}}));
    EXPECT_EQ(disabledWhileWaiting, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(saveDisabled());
}

// The operator closes the editor during the wait and opens it again: the add still lands
// and says so, the new window's 保存 waits for it, and its text stays.
TEST_F(ReplyEditorWindow, Add_EditorClosedAndOpenedAgainDuringTheWait_TheAddLands) {
    openReplyTable();
    addReply(1, "A", "one");
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorCategory, "B");
    typeInEditor(names::kEditorBody, "first");
    auto held = holdReplyTableByte(replyRecordByte(0));  // the number scan cannot read it
    bool newWindowWaits = false;
    clock.onSleep([&](uint32_t) {
        if (clock.sleeps().size() == 1) {
            layer.close(names::kReplyEditor);
            click(names::kMainWindow, names::kAddButton);
            typeInEditor(names::kEditorBody, "second");
            newWindowWaits = saveDisabled();
            save();  // a click that gets through all the same adds nothing
        }
        if (clock.sleeps().size() == 3) held.reset();
    });
    save();
    EXPECT_TRUE(newWindowWaits);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("添加成功")});
    EXPECT_EQ(stored(), (Stored{{1, "A", "one"}, {2, "B", "first"}}));
    EXPECT_EQ(editorText(names::kEditorBody), "second");
    EXPECT_FALSE(saveDisabled());
}

// The operator goes on typing during the wait: the reply added is the text of the
// click, and the box keeps what was typed since.
TEST_F(ReplyEditorWindow, Add_TypingOnDuringTheWait_KeepsTheNewText) {
    openReplyTable();
    addReply(1, "A", "one");
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorBody, "first");
    auto held = holdReplyTableByte(replyRecordByte(0));
    clock.onSleep([&](uint32_t) {
        if (clock.sleeps().size() == 1)
            layer.type(names::kReplyEditor, names::kEditorBody, " and more");
        if (clock.sleeps().size() == 3) held.reset();
    });
    save();
    EXPECT_EQ(stored().back(), (std::tuple<double, std::string, std::string>{2, "", "first"}));
    EXPECT_EQ(editorText(names::kEditorBody), "first and more");
}

struct SimultaneousAdd {
    const char* name;
    // Whether the other process adds its reply now, just before this process locks the
    // table header; the reply table is current in both registries.
    bool (*now)(tables::TableRegistry& mine, tables::TableRegistry& other);
    double mine;  // the number this process's reply ends with
};

class ReplyEditorSimultaneousAdd : public ReplyEditorWindow,
                                   public ::testing::WithParamInterface<SimultaneousAdd> {};

// Two operators that add at the same moment may both take one number, as the number
// scan and the add are two steps: the later record (the larger serial) moves on to the
// next number, the earlier keeps it.
TEST_P(ReplyEditorSimultaneousAdd, Add_OfTwoRepliesWithOneNumber_TheLaterMoves) {
    openReplyTable();
    openReplyTableAsOther();
    addReply(1, "A", "one");
    addReply(2, "A", "two");
    ASSERT_TRUE(other.select("reply"));
    click(names::kMainWindow, names::kAddButton);
    typeInEditor(names::kEditorBody, "mine");
    bool theirsAdded = false;
    hookedFiles.beforeLock([&](uint64_t offset, uint64_t) {
        if (theirsAdded || offset != tables::locking::kTableHeaderByte ||
            !GetParam().now(registry, other)) {
            return;
        }
        theirsAdded = true;
        EXPECT_TRUE(other.addRecord(
            {FieldValue::real(3), FieldValue::text("B"), FieldValue::text("theirs")}));
    });
    save();
    hookedFiles.beforeLock({});
    ASSERT_TRUE(theirsAdded);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("添加成功")});
    std::map<std::string, double> numberOf;
    for (const auto& [number, category, body] : stored()) numberOf[body] = number;
    EXPECT_EQ(numberOf["theirs"], 3);
    EXPECT_EQ(numberOf["mine"], GetParam().mine);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyEditorSimultaneousAdd,
    ::testing::Values(
        // The scan has walked past both records: the next header lock is the add's.
        SimultaneousAdd{
            "theirs_between_this_scan_and_this_add",
            [](tables::TableRegistry& mine, tables::TableRegistry&) { return mine.cursor() == 2; },
            4},
        SimultaneousAdd{"theirs_right_after_this_add",
                        [](tables::TableRegistry&, tables::TableRegistry& other) {
                            return other.recordCount() == 3;
                        },
                        3}),
    [](const auto& info) { return std::string(info.param.name); });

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
        {"the count + 1 is free", FieldKind::Double, {FieldValue::real(1), FieldValue::real(7)}, 3},
        {"the count + 1 taken: one past the largest",
         FieldKind::Double,
         {FieldValue::real(3), FieldValue::real(7)},
         8},
        {"a byte holding 3 and 255",
         FieldKind::Byte,
         {FieldValue::byte(3), FieldValue::byte(255)},
         1},
        {"a short holding 3 and 32767",
         FieldKind::Short,
         {FieldValue::shortInt(3), FieldValue::shortInt(32767)},
         1},
        {"an int holding 3 and 2147483647",
         FieldKind::Int,
         {FieldValue::integer(3), FieldValue::integer(2147483647)},
         1},
        {"a double holding 3 and 3e9",
         FieldKind::Double,
         {FieldValue::real(3), FieldValue::real(3e9)},
         1},
        {"a long holding 3 and 2^40",
         FieldKind::Long,
         {FieldValue::longInt(3), FieldValue::longInt(int64_t{1} << 40)},
         1},
        {"a double holding 3 and 2147483646",
         FieldKind::Double,
         {FieldValue::real(3), FieldValue::real(2147483646)},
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

TEST(ReplyEditorNumbers, TheCountPlusOne_UnlessARecordHasIt_ThenPastTheLargest) {
    const struct {
        const char* what;
        std::vector<double> numbers;
        int64_t want;
    } cases[] = {
        {"a gap after a large number", {1, 2, 10}, 4},
        {"2 of 1, 2, 3 deleted and purged", {1, 3}, 4},
        {"consecutive", {1, 2, 3}, 4},
        {"the count + 1 within 1e-7 is taken", {1, 3.00000001}, 4},
        {"the count + 1 just beyond 1e-7 is free", {1, 3.000001}, 3},
        {"repeated numbers", {2, 2}, 3},
        {"the count + 1 taken by a repeat", {3, 3}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FieldValue> stored;
        for (double n : c.numbers) stored.push_back(FieldValue::real(n));
        EXPECT_EQ(nextReplyNumber(stored), c.want);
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
