/*
 * Pins the exact text the JSON writers produce for strings, doubles and floats, so a change in
 * escaping or number formatting shows up as a plain string mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tools/edbtool/Json.h"

namespace veskaro::edbtool {
namespace {

TEST(Json, String_EscapesQuotesBackslashesAndControls_AndKeepsUtf8) {
    // The length 13 counts the raw input bytes; the last, 0x7f, is expected back unescaped.
    EXPECT_EQ(jsonString(std::string("a\"b\\c\n\r\t\b\f\x01\x1f\x7f", 13)),
              "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\"");
    EXPECT_EQ(jsonString("中文"), "\"中文\"");
    // Without the explicit length the string would end at the zero byte.
    EXPECT_EQ(jsonString(std::string("x\0y", 3)), "\"x\\u0000y\"");
}

TEST(Json, Numbers_UseShortestRoundTripForm_AtTheirOwnPrecision) {
    EXPECT_EQ(jsonDouble(0.1), "0.1");
    EXPECT_EQ(jsonDouble(7.0), "7");
    EXPECT_EQ(jsonDouble(-2.5e-300), "-2.5e-300");
    EXPECT_EQ(jsonDouble(1e21), "1e+21");
    EXPECT_EQ(jsonDouble(0.30000000000000004), "0.30000000000000004");
    // Widened to double first, 0.1f would print as 0.10000000149011612.
    EXPECT_EQ(jsonFloat(0.1f), "0.1");
    EXPECT_EQ(jsonFloat(16777216.0f), "16777216");
    for (double odd : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(jsonDouble(odd), "null");
        EXPECT_EQ(jsonFloat(static_cast<float>(odd)), "null");
    }
}

}  // namespace
}  // namespace veskaro::edbtool
