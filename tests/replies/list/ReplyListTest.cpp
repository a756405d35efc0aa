#include <climits>
#include <cmath>
#include <functional>

#include "ReplyFixture.h"
#include "replies/ReplyTable.h"

namespace veskaro::replies::testing {
namespace {

using ReplyListFill = ReplyFixture;

TEST_F(ReplyListFill, ListsEveryRecordInRecordOrder_WithPositionsAndNumbers) {
    openReplyTable();
    addReply(7, "A", "body\r\nline 2");
    addReply(3.9, "B", "x");
    addReply(-3.9, "A", "");
    addReply(7, "C", cp936("你好"));
    replies.list.fill();
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "body\r\nline 2", 7},
                                        {"2", "B", "x", 3},
                                        {"3", "A", "", -3},
                                        {"4", "C", cp936("你好"), 7}}));
    // Shown at once, from the snapshot, not row by row.
    EXPECT_EQ(layer.rowSettings(names::kMainWindow, names::kReplyList), 1);
}

TEST_F(ReplyListFill, NumbersOfEveryStoredKind_BecomeTheirItemValues) {
    const struct {
        FieldValue stored;
        int32_t value;
    } cases[] = {
        {FieldValue::byte(255), 255},
        {FieldValue::shortInt(-2), -2},
        {FieldValue::integer(-70000), -70000},
        {FieldValue::longInt(0x1'0000'0005), 5},  // its low 32 bits
        {FieldValue::real(4294967298.5), 2},      // cut to 64 bits, then the low 32
        {FieldValue::real(1e300), -1},            // saturates, then the low 32
        {FieldValue::single(-0.5f), 0},
        // Either side of the edges of 32 bits: cut toward zero, then the low 32.
        {FieldValue::real(2147483647.9), 2147483647},
        {FieldValue::real(2147483648.0), INT32_MIN},
        {FieldValue::real(-2147483648.9), INT32_MIN},
        {FieldValue::real(-2147483649.0), INT32_MAX},
        {FieldValue::real(std::nan("")), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(itemValueOf(c.stored), c.value) << c.value;
    EXPECT_EQ(itemValueOf(FieldValue::text("1")), std::nullopt);
}

TEST_F(ReplyListFill, Filter_KeepsExactCategoryMatches_CountingPositionsFromOne) {
    openReplyTable();
    addReply(1, "A", "a1");
    addReply(2, "B", "b1");
    addReply(3, "A", "a2");
    addReply(4, "a", "lower");
    const struct {
        std::string filter;
        std::vector<Row> rows;
    } cases[] = {
        {"A", {{"1", "A", "a1", 1}, {"2", "A", "a2", 3}}},
        {"a", {{"1", "a", "lower", 4}}},
        {"Z", {}},
        {"",
         {{"1", "A", "a1", 1}, {"2", "B", "b1", 2}, {"3", "A", "a2", 3}, {"4", "a", "lower", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        layer.pick(names::kMainWindow, names::kCategoryCombo, c.filter);  // a pick fills
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(ReplyListFill, TypedFilter_TakesEffectOnRefresh) {
    openReplyTable();
    addReply(1, "A", "a1");
    addReply(2, "B", "b1");
    replies.list.fill();
    layer.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text, std::string("B"));
    EXPECT_EQ(rows().size(), 2u);
    click(names::kMainWindow, names::kRefreshButton);
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "B", "b1", 2}}));
}

TEST_F(ReplyListFill, ReplyTableNotOpen_EmptyListAndTheNoteTableUntouched) {
    openNoteTable();  // current, and its id is no number: reading it would be fatal
    ASSERT_TRUE(registry.addRecord({FieldValue::text("wxid"), FieldValue::text("note")}));
    replies.list.fill();
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo),
              std::vector<std::string>{""});
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(ReplyListFill, AddedRecordsShowOnlyAfterTheNextFill) {
    openReplyTable();
    addReply(1, "A", "a1");
    replies.list.fill();
    addReply(2, "A", "a2");
    EXPECT_EQ(rows().size(), 1u);
    click(names::kMainWindow, names::kRefreshButton);
    EXPECT_EQ(rows().size(), 2u);
}

// A walk that another process's lock cut short must not look like a short table.
TEST_F(ReplyListFill, WhenAnotherProcessHoldsARecord_TheRowsStayAndTheOperatorIsTold) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    replies.list.fill();
    const std::vector<Row> before = rows();
    addReply(3, "A", "three");
    for (const char* filter : {"", "A"}) {
        SCOPED_TRACE(filter);
        layer.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text,
                  std::string(filter));
        auto other = holdReplyTableByte(replyRecordByte(2));
        replies.list.fill();
        EXPECT_EQ(rows(), before);
    }
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{cp936("读取常用回复失败"), cp936("读取常用回复失败")}));
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    const auto entries = layer.entries(names::kMainWindow, names::kCategoryCombo);
    {
        auto other = holdReplyTableByte(replyRecordByte(0));
        layer.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text, std::string());
        addReply(4, "C", "four");
        layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
        EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo), entries);
    }
    replies.list.fill();
    EXPECT_EQ(rows().size(), 4u);
}

std::string damagedNotice(int n) {
    return cp936("有 ") + std::to_string(n) + cp936(" 条回复损坏，未显示；可用 edbtool check 修复");
}

// A fixture per case: damage stays in the files.
class FreshReplies : public ReplyFixture {
public:
    void TestBody() override {}
    using ReplyFixture::addReply;
    using ReplyFixture::boxTexts;
    using ReplyFixture::damageChain;
    using ReplyFixture::exitCodes;
    using ReplyFixture::layer;
    using ReplyFixture::openReplyTable;
    using ReplyFixture::replies;
    using ReplyFixture::rows;
    using ReplyFixture::tearLastRecord;
};

// Damage reads the same at every try: unlike a lock, it must not cost the operator the
// whole list. The sound replies are listed and offered, and one message counts the rest.
TEST(ReplyListDamage, DamagedReplies_AreLeftOut_WithOneNoticePerFill) {
    const struct {
        const char* what;
        std::function<void(FreshReplies&)> damage;
        std::vector<Row> rows;
        std::vector<std::string> entries;
        int damaged;
    } cases[] = {
        {"the body of the middle reply",
         [](FreshReplies& f) { f.damageChain(1, 2); },
         {{"1", "A", "one", 1}, {"2", "C", "three", 3}},
         {"", "A", "B", "C"},
         1},
        {"the category of the middle reply",
         [](FreshReplies& f) { f.damageChain(1, 1); },
         {{"1", "A", "one", 1}, {"2", "C", "three", 3}},
         {"", "A", "C"},
         1},
        {"the last record cut short",
         [](FreshReplies& f) { f.tearLastRecord(); },
         {{"1", "A", "one", 1}, {"2", "B", "two", 2}},
         {"", "A", "B"},
         1},
        {"the first body and the last category",
         [](FreshReplies& f) {
             f.damageChain(0, 2);
             f.damageChain(2, 1);
         },
         {{"1", "B", "two", 2}},
         {"", "A", "B"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshReplies f;
        f.openReplyTable();
        f.addReply(1, "A", "one");
        f.addReply(2, "B", "two");
        f.addReply(3, "C", "three");
        c.damage(f);
        f.replies.list.fill();
        EXPECT_EQ(f.rows(), c.rows);
        EXPECT_EQ(f.boxTexts(), std::vector<std::string>{damagedNotice(c.damaged)});
        f.layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
        EXPECT_EQ(f.layer.entries(names::kMainWindow, names::kCategoryCombo), c.entries);
        EXPECT_EQ(f.layer.messageBoxes().size(), 1u);  // the drop-down says nothing
        f.replies.list.fill();                         // every fill tells again
        EXPECT_EQ(f.layer.messageBoxes().size(), 2u);
        EXPECT_TRUE(f.exitCodes.empty());
    }
}

// Under a filter a damaged category might be the one picked: it counts as left out.
TEST_F(ReplyListFill, DamagedCategoryUnderAFilter_IsCountedAsLeftOut) {
    openReplyTable();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    addReply(3, "A", "three");
    damageChain(2, 1);
    layer.pick(names::kMainWindow, names::kCategoryCombo, "A");
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "one", 1}}));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{damagedNotice(1)});
}

// A delete whose purge another process's lock refused leaves its record marked: for the
// operator it is gone all the same, filtered or not, and as a category.
TEST_F(ReplyListFill, RecordsMarkedDeleted_AreNeitherListedNorOfferedAsCategories) {
    openReplyTable();
    openReplyTableAsOther();
    addReply(1, "A", "one");
    addReply(2, "B", "two");
    addReply(3, "C", "three");
    ASSERT_TRUE(other.select("reply"));
    other.goToFirst();
    ASSERT_TRUE(other.skip());
    ASSERT_TRUE(other.deleteRecord());  // marked, not purged
    replies.list.fill();
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "one", 1}, {"2", "C", "three", 3}}));
    layer.pick(names::kMainWindow, names::kCategoryCombo, "B");
    EXPECT_TRUE(rows().empty());
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo),
              (std::vector<std::string>{"", "A", "C"}));
}

// Numbers repeat, serials never: each row keeps its own record's, under a filter too.
TEST_F(ReplyListFill, EachRowKeepsItsRecordsSerial) {
    openReplyTable();
    addReply(3, "A", "first");
    addReply(3, "B", "second");
    addReply(5, "A", "third");
    replies.list.fill();
    EXPECT_EQ(rowKeys(), (std::vector<int32_t>{1, 2, 3}));
    layer.pick(names::kMainWindow, names::kCategoryCombo, "A");
    EXPECT_EQ(rowKeys(), (std::vector<int32_t>{1, 3}));
}

// What a refused purge left marked is purged when the program starts, before the first
// fill.
TEST_F(ReplyListFill, OpenTable_PurgesRecordsLeftMarked) {
    openReplyTableAsOther();
    ASSERT_TRUE(other.select("reply"));
    for (double n : {1.0, 2.0}) {
        ASSERT_TRUE(
            other.addRecord({FieldValue::real(n), FieldValue::text("A"), FieldValue::text("x")}));
    }
    other.goToFirst();
    ASSERT_TRUE(other.deleteRecord());
    ASSERT_TRUE(ReplyList::openTable(layer, registry, "/run", [this] { replies.list.fill(); }));
    EXPECT_EQ(storedSerials(), std::vector<int32_t>{2});
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "A", "x", 2}}));
}

class ReplyListTextNumbers : public ReplyFixture {
protected:
    ReplyListTextNumbers() : ReplyFixture(tables::FieldKind::Text) {}
};

TEST_F(ReplyListTextNumbers, ANumberStoredAsText_IsAFatalDataError) {
    openReplyTable();
    addReply(FieldValue::text("1"), "A", "a");
    replies.list.fill();
    EXPECT_EQ(exitCodes, std::vector<int>{-1});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{cp936("数据类型错误")});
}

using ReplyListCategories = ReplyFixture;

TEST_F(ReplyListCategories, EveryDistinctWholeText_InOrderOfFirstOccurrence) {
    openReplyTable();
    const struct {
        const char* what;
        std::vector<std::string> categories;
        std::vector<std::string> entries;
    } cases[] = {
        {"no records", {}, {""}},
        {"first occurrence order", {"B", "A", "B"}, {"", "B", "A"}},
        {"a later shorter category inside an earlier one",
         {cp936("售后服务"), cp936("售后")},
         {"", cp936("售后服务"), cp936("售后")}},
        {"the longer one after the shorter",
         {cp936("售后"), cp936("售后服务")},
         {"", cp936("售后"), cp936("售后服务")}},
        {"a comma inside is a category of its own", {"A", "B", "A,B"}, {"", "A", "B", "A,B"}},
        {"the empty category is the leading entry", {"", "x", ""}, {"", "x"}},
        {"letter case differs", {"a", "A"}, {"", "a", "A"}},
        // 啊阿 is B0A1 B0A2: 阿 alone is a category of its own.
        {"a text inside a double-byte one",
         {"\xb0\xa1\xb0\xa2", "\xb0\xa2"},
         {"", "\xb0\xa1\xb0\xa2", "\xb0\xa2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeAllReplies();
        for (const auto& category : c.categories) addReply(1, category, "body");
        layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
        EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo), c.entries);
    }
}

using ReplyListDropDown = ReplyFixture;

TEST_F(ReplyListDropDown, RebuildsTheEntriesFromTheTable_KeepingTheTypedText) {
    openReplyTable();
    addReply(1, cp936("售后服务"), "a");
    addReply(2, cp936("售后"), "b");
    addReply(3, "X", "c");
    layer.set(names::kMainWindow, names::kCategoryCombo, ui::Property::Text, std::string("typed"));
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo),
              (std::vector<std::string>{"", cp936("售后服务"), cp936("售后"), "X"}));
    EXPECT_EQ(std::get<std::string>(
                  layer.get(names::kMainWindow, names::kCategoryCombo, ui::Property::Text)),
              "typed");
    // Again: rebuilt, not added to.
    layer.raise(names::kMainWindow, names::kCategoryCombo, ui::Event::ListWillPopUp);
    EXPECT_EQ(layer.entries(names::kMainWindow, names::kCategoryCombo).size(), 4u);
}

}  // namespace
}  // namespace veskaro::replies::testing
