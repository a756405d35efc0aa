#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "replies/search/ReplySearch.h"

namespace veskaro::replies {
namespace {

std::string gbk(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kNow = 1700000000;
constexpr const char* kTable = "C:\\veskaro\\reply.edb";

// Rows in table order: category, body, serial.
class ReplySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const struct {
            const char* category;
            const char* body;
            int32_t serial;
        } rows[] = {
            {"问候", "您好，请问有什么可以帮您？", 11},      // 0
            {"售后", "订单已发货，请耐心等待", 12},          // 1
            {"物流", "亲，您的订单正在派送", 13},            // 2
            {"", "Refund within 7 days, order ABC123", 14},  // 3
            {"售后服务", "说好售后七天无理由退换", 15},      // 4
            {"银行", "工行与建行都可以付款", 16},            // 5
            {"英文", "ＡＢＣ１２３ full width", 17},         // 6
            {"nh", "plain ascii category", 18},              // 7
        };
        ReplySnapshot snapshot;
        for (const auto& r : rows)
            snapshot.push_back({r.serial, r.serial, gbk(r.category), gbk(r.body)});
        search.load(snapshot, kTable);
        ASSERT_TRUE(uses.load("/sim/appdata"));
    }

    std::vector<int32_t> find(const char* utf8Query, int64_t now = kNow) const {
        return search.find(gbk(utf8Query), uses, now);
    }

    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    ReplyUses uses{files, clock};
    ReplySearch search;
};

TEST_F(ReplySearchTest, QueriesFindTheirRowsInDisplayOrder) {
    const std::vector<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    const struct {
        const char* query;
        std::vector<int32_t> rows;
    } cases[] = {
        {"", all},
        {"   ", all},
        {"　", all},  // U+3000 alone
        // Initials: 您好 in a body; the row whose category holds the query comes first.
        {"nh", {7, 0}},
        {"NH", {7, 0}},
        {"ｎｈ", {7, 0}},
        {"dd", {1, 2}},  // 订单 in both, and 等待
        {"订单", {1, 2}},
        {"sh售后", {4}},   // 说好售后: initials, then the characters themselves
        {"售后", {1, 4}},  // both categories hold it: table order
        {"refund", {3}},
        {"REFUND", {3}},
        {"abc", {3, 6}},  // ASCII and full-width text alike
        {"ＡＢＣ１２３", {3, 6}},
        // 行 reads hang and xing: either initial finds it.
        {"yh", {5, 4}},  // 银行, and 说好: 说 reads shuo, shui and yue
        {"yx", {5}},
        {"gx", {5}},
        {"jh", {5}},
        // Several words, each in either field; U+3000 splits too.
        {"售后 七天", {4}},
        {"物流 派送", {2}},
        {"物流　派送", {2}},
        {"派送 物流", {2}},
        {"物流 七天", {}},
        // A word never spans the category and the body (问候 | 您好).
        {"候您", {}},
        {"xyz123", {}},
        {"w", {0, 2, 4, 6, 3}},  // 问候, 物流, 售后服务, 英文 (categories), then within
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(find(c.query), c.rows);
    }
}

// The text keeps a NUL between a row's fields; a NUL in a query is no character of it.
TEST_F(ReplySearchTest, ANulInTheQuerySeparatesWords) {
    EXPECT_EQ(search.find(gbk("物流") + std::string(1, '\0') + gbk("派送"), uses, kNow),
              std::vector<int32_t>{2});
    EXPECT_EQ(search.find(std::string("y\0", 2), uses, kNow), find("y"));
}

// Within the category group and the rest, the more used row first; an empty query keeps
// table order.
TEST_F(ReplySearchTest, UsesOrderEachGroupButNeverMoveARowAcrossGroups) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(uses.recordUse(kTable, 11, kNow));  // row 0
    ASSERT_TRUE(uses.recordUse(kTable, 13, kNow));                              // row 2
    ASSERT_TRUE(uses.recordUse(kTable, 15, kNow));                              // row 4

    EXPECT_EQ(find("nh"), (std::vector<int32_t>{7, 0}));
    EXPECT_EQ(find("dd"), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(find("售后"), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(find("w"), (std::vector<int32_t>{0, 2, 4, 6, 3}));
    EXPECT_EQ(find(""), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Three uses 30 days ago count 1.5 today, less than two uses today.
TEST_F(ReplySearchTest, OlderUsesWeighLessAsTheyDecay) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(uses.recordUse(kTable, 12, kNow));  // row 1
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(uses.recordUse(kTable, 13, kNow + 30 * kDay));

    EXPECT_EQ(find("dd", kNow), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(find("dd", kNow + 30 * kDay), (std::vector<int32_t>{2, 1}));
}

TEST_F(ReplySearchTest, UsesOfAnotherTableDoNotCount) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(uses.recordUse("D:\\other\\reply.edb", 13, kNow));
    EXPECT_EQ(find("dd"), (std::vector<int32_t>{1, 2}));
}

TEST_F(ReplySearchTest, ALoadReplacesTheRows) {
    search.load({{1, 1, gbk("新"), gbk("您好")}}, kTable);
    EXPECT_EQ(find("nh"), std::vector<int32_t>{0});
    EXPECT_EQ(find(""), std::vector<int32_t>{0});
    search.load({}, kTable);
    EXPECT_EQ(find(""), std::vector<int32_t>{});
}

}  // namespace
}  // namespace veskaro::replies
