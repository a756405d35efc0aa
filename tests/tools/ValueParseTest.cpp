/*
 * Covers the path from typed text to a stored value and back to a comparison. Parsing is checked
 * as a table of kind, text and expected result, where no value means the text is refused.
 * Comparison and record number parsing follow, each with its own stricter or looser rules.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/edbtool/ValueParse.h"

namespace veskaro::edbtool {
namespace {

using tables::FieldKind;
using tables::FieldValue;

TEST(ValueParse, ParseFieldValue_GivesTheLayerValue_ForEachKind) {
    struct Case {
        FieldKind kind;
        std::string text;
        std::optional<FieldValue> value;
    };
    // The spelling of a number, not the field kind, picks the form: "+7" for a Double gives an
    // integer, and "3.9" for an Int stays 3.9 rather than being cut to 3. An integer one past the
    // 64-bit maximum is refused, not turned into a double. Text arrives as UTF-8 and is expected
    // in GBK bytes, so 编号 becomes four bytes. Bytes are read as hex pairs in either case, which is
    // why a single digit fails.
    const std::vector<Case> cases = {
        {FieldKind::Int, "42", FieldValue::longInt(42)},
        {FieldKind::Byte, "-1", FieldValue::longInt(-1)},
        {FieldKind::Double, "+7", FieldValue::longInt(7)},
        {FieldKind::Long, "-9223372036854775808", FieldValue::longInt(INT64_MIN)},
        {FieldKind::Int, "3.9", FieldValue::real(3.9)},
        {FieldKind::Short, "1e2", FieldValue::real(100)},
        {FieldKind::Float, ".5", FieldValue::real(0.5)},
        {FieldKind::Float, "5.", FieldValue::real(5)},
        {FieldKind::Int, "9223372036854775808", std::nullopt},
        {FieldKind::Double, "1e400", std::nullopt},
        {FieldKind::Double, "nan", std::nullopt},
        {FieldKind::Double, "infinity", std::nullopt},
        {FieldKind::Int, "0x1A", std::nullopt},
        {FieldKind::Int, " 1", std::nullopt},
        {FieldKind::Int, "1 ", std::nullopt},
        {FieldKind::Int, "-", std::nullopt},
        {FieldKind::Int, ".", std::nullopt},
        {FieldKind::Int, "+-1", std::nullopt},
        {FieldKind::Int, "", std::nullopt},
        {FieldKind::DateTime, "45000", FieldValue::dateTime(45000)},
        {FieldKind::DateTime, "-0.25", FieldValue::dateTime(-0.25)},
        {FieldKind::Bool, "TRUE", FieldValue::boolean(true)},
        {FieldKind::Bool, "0", FieldValue::boolean(false)},
        {FieldKind::Bool, "yes", std::nullopt},
        {FieldKind::FuncPtr, "4294967295", FieldValue::funcPtr(4294967295u)},
        {FieldKind::FuncPtr, "4294967296", std::nullopt},
        {FieldKind::FuncPtr, "-1", std::nullopt},
        {FieldKind::Text, "", FieldValue::text("")},
        {FieldKind::Memo, "编号", FieldValue::text("\xb1\xe0\xba\xc5")},
        {FieldKind::Text, "\xff", std::nullopt},
        {FieldKind::Bytes, "00Ff10", FieldValue::bytes(std::string("\x00\xff\x10", 3))},
        {FieldKind::Bytes, "", FieldValue::bytes("")},
        {FieldKind::Bytes, "0", std::nullopt},
        {FieldKind::Bytes, "0g", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(std::string(tables::kindWord(c.kind)) + " \"" + c.text + "\"");
        EXPECT_EQ(parseFieldValue(c.kind, c.text), c.value);
    }
}

// Numbers compare across kinds by value, while text and bytes holding the same characters differ.
// 9007199254740993 is 2^53 + 1 and would round to its neighbour if compared as a double.
TEST(ValueParse, SameValue_MatchesOnlyEqualValues_ByKindRules) {
    EXPECT_TRUE(sameValue(FieldValue::integer(2), FieldValue::real(2.0)));
    EXPECT_FALSE(sameValue(FieldValue::integer(2), FieldValue::real(2.5)));
    // Beyond the 53 bits of a double, integers still compare exactly.
    EXPECT_FALSE(
        sameValue(FieldValue::longInt(9007199254740993), FieldValue::longInt(9007199254740992)));
    // Cutting 0.5 down to an integer would give 0 and a false match.
    EXPECT_FALSE(sameValue(FieldValue::single(0.5f), FieldValue::longInt(0)));
    EXPECT_TRUE(sameValue(FieldValue::dateTime(1.5), FieldValue::dateTime(1.5)));
    EXPECT_TRUE(sameValue(FieldValue::text("ab"), FieldValue::text("ab")));
    EXPECT_FALSE(sameValue(FieldValue::text("ab"), FieldValue::text("AB")));
    EXPECT_FALSE(sameValue(FieldValue::text("ab"), FieldValue::bytes("ab")));
    EXPECT_TRUE(sameValue(FieldValue::boolean(true), FieldValue::boolean(true)));
    // Two empty values do not match each other.
    EXPECT_FALSE(sameValue(FieldValue(), FieldValue()));
}

// The largest accepted number is the 32-bit signed maximum; one more is refused instead of
// wrapping to a negative. A plus sign, accepted for field values, is refused here.
TEST(ValueParse, ParseIndex_RejectsSignsAndOverflow_ForRecordNumbers) {
    EXPECT_EQ(parseIndex("0"), 0);
    EXPECT_EQ(parseIndex("2147483647"), 2147483647);
    EXPECT_EQ(parseIndex("2147483648"), std::nullopt);
    EXPECT_EQ(parseIndex("-1"), std::nullopt);
    EXPECT_EQ(parseIndex("+1"), std::nullopt);
    EXPECT_EQ(parseIndex(""), std::nullopt);
}

}  // namespace
}  // namespace veskaro::edbtool
