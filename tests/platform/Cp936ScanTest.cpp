#include <gtest/gtest.h>

#include <string>

#include "platform/Cp936.h"

namespace veskaro::platform {
namespace {

// 昞 is 0x95 0x5C in CP936: its trail byte is '\\'. 旳 (0x95 0x41) and 昦 (0x95 0x61)
// differ only in a trail byte that looks like 'A' / 'a'. 表 is 0xB1 0xED.
const std::string kTrailBackslash = "\x95\x5C";
const std::string kTrailUpperA = "\x95\x41";
const std::string kTrailLowerA = "\x95\x61";
const std::string kBiao = "\xB1\xED";

bool isBackslash(char c) { return c == '\\'; }

constexpr size_t npos = std::string::npos;

TEST(Cp936Scan_LastSingleByte, FindsOnlyStandaloneBackslash_WhenTrailBytesLookLikeOne) {
    struct Case {
        std::string text;
        size_t expected;
    };
    const Case cases[] = {
        {"", npos},
        {"a\\b", 1},
        {kTrailBackslash, npos},
        {"dir\\" + kTrailBackslash, 3},
        {kTrailBackslash + "\\", 2},
        {"\\" + kTrailBackslash + kTrailBackslash, 0},
        {"a\\" + kBiao + "\\" + kTrailBackslash + "x", 4},
        {"x" + kTrailBackslash + "\\" + "\x95", 3},  // lone lead byte at the end
        {"\x80\\", 1},                               // 0x80 is a single byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(lastSingleByte(c.text, isBackslash), c.expected);
    }
}

TEST(Cp936Scan_EqualsIgnoringCase, FoldsOnlySingleByteLetters_WhenTextsMixWidths) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"Table.EDB", "table.edb", true},
        {"abc", "abd", false},
        {"ab", "abc", false},
        {"[", "{", false},  // 0x5B and 0x7B differ by the case bit but are not letters
        {"@", "`", false},
        {kTrailUpperA, kTrailLowerA, false},
        {kTrailUpperA + "x", kTrailUpperA + "X", true},
        {"a" + kBiao + "B", "A" + kBiao + "b", true},
        {kBiao, "\xB1\xCD", false},  // only the trail differs, by the case bit
        {"x\x95", "X\x95", true},    // lone lead byte at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal);
    }
}

TEST(Cp936Scan_CharacterCount, CountsPairsAsOne_WhenTextMixesWidths) {
    struct Case {
        std::string text;
        size_t expected;
    };
    const Case cases[] = {
        {"", 0},         {"abc", 3}, {kBiao, 1}, {"a" + kBiao + kTrailBackslash + "b", 4},
        {"a\x95", 2},  // a lone lead byte still counts
        {"\x80\xFF", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(cp936CharacterCount(c.text), c.expected);
    }
}

TEST(Cp936Scan_Prefix, CutsAtAWholeCharacter_WhenTheLimitFallsInsideOne) {
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string expected;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {kBiao + kBiao, 4, kBiao + kBiao},
        {kBiao + kBiao, 3, kBiao},  // the second character would be cut in two
        {"a" + kBiao, 2, "a"},
        {kTrailBackslash + "x", 1, ""},  // its trail byte is no character of its own
        {"ab\x95", 3, "ab\x95"},         // a lone lead byte at the end stands alone
        {kBiao, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " in " + std::to_string(c.maxBytes));
        EXPECT_EQ(cp936Prefix(c.text, c.maxBytes), c.expected);
    }
}

}  // namespace
}  // namespace veskaro::platform
