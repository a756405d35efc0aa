#include <gtest/gtest.h>

#include <string_view>

#include "platform/HexDigit.h"

namespace veskaro::platform {
namespace {

// Every byte: the digits of either case have their value, all the others -1 (the
// neighbours of each digit range among them, and bytes above 0x7F).
TEST(HexDigit, GivesTheValueOfEachDigit_AndMinusOneForAnyOtherByte) {
    constexpr std::string_view lower = "0123456789abcdef";
    constexpr std::string_view upper = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        int want = -1;
        if (size_t at = lower.find(c); at != std::string_view::npos) want = static_cast<int>(at);
        if (size_t at = upper.find(c); at != std::string_view::npos) want = static_cast<int>(at);
        EXPECT_EQ(hexDigitValue(c), want) << "byte " << b;
    }
}

}  // namespace
}  // namespace veskaro::platform
