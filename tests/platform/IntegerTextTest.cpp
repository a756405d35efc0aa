/*
 * Checks parseIntegerText against a table of texts, from plain decimal and hexadecimal numbers to
 * signs, blanks, trailing characters and overflow.
 */
#include <gtest/gtest.h>

#include "platform/IntegerText.h"

namespace veskaro::platform {
namespace {

// The values StrToIntExA gives under Wine for the same texts.
TEST(IntegerText_Parse, ReadsTextAsStrToIntExDoes) {
    // std::nullopt means that no number could be read, which is not the same as 0: 0x has no digit
    // after its prefix and gives nothing, while 00x10 reads its zeros and stops at the x. Decimals
    // keep their low 32 bits, so 4294967297, which is 2^32 + 1, gives 1.
    const struct {
        // A view can carry a NUL: the case with 1, NUL and 2 states its length of 3.
        std::string_view text;
        std::optional<int32_t> want;
    } cases[] = {
        {"0x178CA34", 0x178CA34},
        {"0x3DC", 0x3DC},
        {"0x0", 0},
        {"0xffffffff", -1},
        {"0X1F", 31},
        {"0x", std::nullopt},
        {"0xg1", std::nullopt},
        {"0x1g", 1},
        {"0x-1", std::nullopt},
        {"-0x10", 16},  // a hexadecimal number ignores its sign
        {"+0x10", 16},
        {"0x123456789", 0x23456789},
        {"0x100000000", 0},
        {"0xFFFFFFFFFFFFFFFF1", -15},  // 64 bits wrap, then the low 32 are kept
        {"  0x10", 16},
        {"\t12", 12},
        {"\n12", 12},
        {"\r12", std::nullopt},
        {"\v12", std::nullopt},
        {"12", 12},
        {"-12", -12},
        {" -12", -12},
        {"+12", 12},
        {"- 12", std::nullopt},
        {"00x10", 0},
        {"12abc", 12},
        {"1 2", 1},
        {std::string_view("1\0"
                          "2",
                          3),
         1},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"2147483648", INT32_MIN},
        {"4294967295", -1},
        {"4294967297", 1},
        {"-2147483649", INT32_MAX},
        {"99999999999", 1215752191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseIntegerText(c.text), c.want);
    }
}

}  // namespace
}  // namespace veskaro::platform
