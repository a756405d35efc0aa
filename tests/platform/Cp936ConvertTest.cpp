#include <gtest/gtest.h>

#include <string>

#include "platform/Cp936.h"
#include "platform/Utf8.h"

namespace veskaro::platform {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

struct TextPair {
    std::string cp936;
    std::string utf8;
};

// Both directions agree on these.
const TextPair kPairs[] = {
    {"", ""},
    {"plain ASCII 123", "plain ASCII 123"},
    {"\xB1\xED", "\xE8\xA1\xA8"},             // 表
    {"\x95\x5C", "\xE6\x98\x9E"},             // 昞, trail byte '\\'
    {"\x80", "\xE2\x82\xAC"},                 // € as Windows code page 936 has it
    {"\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb",  // 常用回复.edb
     "\xE5\xB8\xB8\xE7\x94\xA8\xE5\x9B\x9E\xE5\xA4\x8D.edb"},
    {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character like others
};

TEST(Cp936Convert_Utf8FromCp936, DecodesEachCharacter_WhenTextIsCp936) {
    for (const TextPair& p : kPairs) {
        SCOPED_TRACE(::testing::PrintToString(p.cp936));
        EXPECT_EQ(utf8FromCp936(p.cp936), p.utf8);
    }
}

TEST(Cp936Convert_Cp936FromUtf8, EncodesEachCharacter_WhenCp936HasThem) {
    for (const TextPair& p : kPairs) {
        SCOPED_TRACE(::testing::PrintToString(p.utf8));
        EXPECT_EQ(cp936FromUtf8(p.utf8), p.cp936);
    }
}

TEST(Cp936Convert_Utf8FromCp936, ReplacesEachBadByteAndGoesOn_WhenTextIsNotCp936) {
    const TextPair cases[] = {
        {"\xFF", kReplacement},
        {"\xFF\xFF", kReplacement + kReplacement},
        {"a\x81", "a" + kReplacement},       // lead byte cut off at the end
        {"\x81\x20z", kReplacement + " z"},  // lead byte with no valid trail
        {"\xB1\xED\xFF\xB1\xED", "\xE8\xA1\xA8" + kReplacement + "\xE8\xA1\xA8"},
    };
    for (const TextPair& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cp936));
        EXPECT_EQ(utf8FromCp936(c.cp936), c.utf8);
    }
}

// One buffer decodes text after text, good and bad, each after what is already there.
TEST(Cp936Convert_AppendUtf16FromCp936, AddsEachTextWhole_AfterWhatTheBufferHolds) {
    const TextPair texts[] = {
        kPairs[2], kPairs[5],
        {"", ""},  {"a\x81", "a" + kReplacement},
        kPairs[4], {"\xB1\xED\xFF\xB1\xED", "\xE8\xA1\xA8" + kReplacement + "\xE8\xA1\xA8"},
        kPairs[6], {std::string(3000, 'x') + "\xB1\xED", std::string(3000, 'x') + "\xE8\xA1\xA8"},
    };
    std::u16string buffer = u"前";
    std::string want = "\xE5\x89\x8D";  // 前
    for (const TextPair& t : texts) {
        SCOPED_TRACE(::testing::PrintToString(t.cp936));
        appendUtf16FromCp936(t.cp936, buffer);
        want += t.utf8;
        EXPECT_EQ(utf8FromUtf16(buffer), want);
        EXPECT_EQ(utf8FromUtf16(utf16FromCp936(t.cp936)), t.utf8);
    }
}

TEST(Cp936Convert_Cp936FromUtf8, GivesNothing_WhenTextIsBadUtf8OrOutsideCp936) {
    const std::string cases[] = {
        "\xC3",          // cut off
        "ok\xE8\xA1",    // cut off after good text
        "\xC0\xAF",      // overlong '/'
        "\xED\xA0\x80",  // a surrogate
        "\xFF",
        "\xF0\x9F\x98\x80",  // U+1F600, not in CP936
        "\xED\x95\x9C",      // U+D55C, a Hangul syllable CP936 lacks
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(cp936FromUtf8(text), std::nullopt);
    }
}

}  // namespace
}  // namespace veskaro::platform

namespace veskaro::platform {
namespace {

TEST(Cp936Convert_Cp936FromUtf16, EachUnitCp936LacksBecomesOneQuestionMark) {
    const struct {
        std::u16string units;
        std::string want;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\x5FAE\x4FE1", "\xCE\xA2\xD0\xC5"},  // 微信
        {u"\x20AC", "\x80"},                    // € as code page 936 has it
        {u"a\U0001F600b", "a??b"},              // a surrogate pair: two units
        {u"\xD800"
         u"x",
         "?x"},            // a lone surrogate
        {u"\x0E01", "?"},  // Thai: not in CP936
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.want));
        EXPECT_EQ(cp936FromUtf16(c.units), c.want);
    }
}

}  // namespace
}  // namespace veskaro::platform
