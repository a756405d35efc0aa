#include <gtest/gtest.h>

#include "platform/Cp936.h"
#include "platform/PathText.h"

namespace veskaro::platform {
namespace {

bool isBackslash(char c) { return c == '\\'; }
bool isDot(char c) { return c == '.'; }

// Paths CP936 holds keep their CP936 bytes; the rest come back whole.
TEST(PathText, RoundTrip_KeepsEveryCharacter) {
    struct Case {
        const char* name;
        std::u16string path;
        const char* cp936;  // the expected text when CP936 holds the path, else null
    };
    const Case cases[] = {
        {"ascii", u"C:\\run\\t.edb", "C:\\run\\t.edb"},
        {"chinese", u"C:\\\u7528\u6237\\\u5E38\u7528\u56DE\u590D.edb",
         "C:\\\xD3\xC3\xBB\xA7\\\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb"},
        {"trail_byte_5c", u"C:\\\u6DFA", "C:\\\x9C\x5C"},  // 淺
        {"euro", u"C:\\\u20AC", "C:\\\x80"},
        {"hangul", u"C:\\Users\\\uD55C\uAD6D\\Veskaro", nullptr},
        {"hangul_then_chinese", u"C:\\\uD55C\u7528.edb", nullptr},
        {"outside_the_bmp", u"C:\\\U0001F600\\x", nullptr},
        {"highest_code_point", u"\U0010FFFF", nullptr},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = pathTextFromUtf16(c.path);
        ASSERT_TRUE(text.has_value());
        if (c.cp936) {
            EXPECT_EQ(*text, c.cp936);
        }
        EXPECT_EQ(utf16FromPathText(*text), c.path);
    }
}

// Separators, dots and letter case are found in escaped text as in CP936.
TEST(PathText, Escapes_NeverLookLikeSeparatorsDotsOrLetters) {
    const auto text = pathTextFromUtf16(u"C:\\\uD55C\uAD6D\\\u5C0F\uD55C.edb");
    ASSERT_TRUE(text.has_value());
    const auto lastSeparator = lastSingleByte(*text, isBackslash);
    ASSERT_NE(lastSeparator, std::string::npos);
    EXPECT_EQ(utf16FromPathText(text->substr(lastSeparator + 1)), u"\u5C0F\uD55C.edb");
    EXPECT_EQ(utf16FromPathText(text->substr(0, lastSeparator)), u"C:\\\uD55C\uAD6D");
    EXPECT_EQ(text->substr(lastSingleByte(*text, isDot)), ".edb");
    EXPECT_TRUE(
        equalsIgnoringCase(*text, *pathTextFromUtf16(u"c:\\\uD55C\uAD6D\\\u5C0F\uD55C.EDB")));
    EXPECT_FALSE(
        equalsIgnoringCase(*text, *pathTextFromUtf16(u"C:\\\uD55C\uAD6E\\\u5C0F\uD55C.edb")));
}

TEST(PathText, BadInput_Refused) {
    EXPECT_EQ(pathTextFromUtf16(u"a\xD800"), std::nullopt);   // lone high surrogate
    EXPECT_EQ(pathTextFromUtf16(u"\xDC00z"), std::nullopt);   // lone low surrogate
    EXPECT_EQ(utf16FromPathText("a\x81\x30"), std::nullopt);  // escape cut short
    EXPECT_EQ(utf16FromPathText("a\x81\x30\x81"), std::nullopt);
    EXPECT_EQ(utf16FromPathText("\x81\x30\x41\x30"), std::nullopt);  // not lead, digit, lead, digit
    EXPECT_EQ(utf16FromPathText("\xFE\x39\xFE\x39"), std::nullopt);  // past U+10FFFF
    EXPECT_EQ(utf16FromPathText("\x85\x33\xF0\x36"), std::nullopt);  // U+D800, a surrogate
    EXPECT_EQ(utf16FromPathText("/cut\xB1"), std::nullopt);          // not CP936
}

}  // namespace
}  // namespace veskaro::platform
