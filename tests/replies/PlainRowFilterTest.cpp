#include <gtest/gtest.h>

#include "platform/Cp936.h"
#include "replies/PlainRowFilter.h"

namespace veskaro::replies {
namespace {

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(PlainRowFilter, Find_SubstringOfCategoryOrBody_InSnapshotOrder) {
    PlainRowFilter filter;
    filter.load({{cp936("售后"), cp936("您好，请稍等"), 11},
                 {cp936("发货"), cp936("今天发货"), 12},
                 {"VIP", "Hello", 13},
                 {"", "", 14}});
    const struct {
        std::string query;
        std::vector<int32_t> shown;
    } cases[] = {
        {"", {0, 1, 2, 3}},   {cp936("发货"), {1}},  // a category and a body both hold it: once
        {cp936("您好"), {0}}, {cp936("好"), {0}},    // a whole character inside a word
        {"hello", {}},                               // bytes as they are: no case folding
        {"VIP", {2}},         {cp936("稍等。"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.find(c.query), c.shown) << platform::utf8FromCp936(c.query);
}

}  // namespace
}  // namespace veskaro::replies
