/*
 * Runs the UTF-8 helpers over tables of good and broken byte strings: validation, dropping the
 * byte order mark, conversion to and from UTF-16, and measuring a character cut off at the end.
 * The strict conversions refuse bad input as a whole, while the replacing one keeps what it can.
 * The same kinds of broken input return from table to table, which shows how the helpers differ on
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace veskaro::platform {
namespace {

TEST(Utf8, IsValid_RejectsGbkAndMalformedSequences_AcceptsUtf8) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ascii", true},
        {"分类,正文", true},
        {"😀", true},
        {"\xb7\xd6\xc0\xe0,\xd5\xfd\xce\xc4", false},  // 分类,正文 in GBK
        {"\xc0\xaf", false},                           // overlong '/'
        {"\xed\xa0\x80", false},                       // a surrogate
        {"\xf4\x90\x80\x80", false},                   // above U+10FFFF
        {"\xe4\xb8", false},                           // cut short
        {"\xe4\x41\xad", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isValidUtf8(text), valid) << text;
    }
}

TEST(Utf8, WithoutBom_DropsMark_OnlyAtStart) {
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(withoutUtf8Bom("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");
    // Two of the mark's three bytes are no mark and stay.
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB"), "\xEF\xBB");
}

TEST(Utf8, ToAndFromUtf16_RoundTripsEveryPlane_RefusesWhatIsNotUtf) {
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u""},         {"a/b", u"a/b"},
        {"é", u"\u00e9"},  {"한국사용자", u"\ud55c\uad6d\uc0ac\uc6a9\uc790"},
        {"淺", u"\u6dfa"}, {"😀", u"\U0001F600"},
    };
    // Each row is checked in both directions, so the two conversions must be exact inverses on it.
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(utf16FromUtf8(utf8), utf16) << utf8;
        EXPECT_EQ(utf8FromUtf16(utf16), utf8) << utf8;
    }
    EXPECT_EQ(utf16FromUtf8("\xb7\xd6"), std::nullopt);  // GBK
    // The literal is split because "b" is a hex digit: written together, the escape would take it
    // in and no longer be the single unit d800.
    EXPECT_EQ(utf8FromUtf16(u"a\xd800"
                            u"b"),
              std::nullopt);  // a lone high surrogate
    // A low surrogate with no high one before it is refused too.
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xdc00')), std::nullopt);
}

TEST(Utf8, Replacing_KeepsEveryWellFormedCharacter_AndMarksEachStrayByte) {
    // One U+FFFD stands for each bad byte, not for each bad sequence: the surrogate's three bytes
    // give three marks. In "\xe4\x41\xad" the broken lead doesn't swallow the "A" after it.
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"分类😀", u"\u5206\u7c7b\U0001F600"},
        {"\xb7\xd6", u"\uFFFD\uFFFD"},                      // GBK
        {"a\xe4\xb8", u"a\uFFFD\uFFFD"},                    // cut short
        {"\xe4\x41\xad", u"\uFFFDA\uFFFD"},                 // a lead without its trail
        {"\xc0\xaf/", u"\uFFFD\uFFFD/"},                    // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& [utf8, utf16] : cases) {
        SCOPED_TRACE(::testing::PrintToString(utf8));
        EXPECT_EQ(utf16FromUtf8Replacing(utf8), utf16);
    }
}

TEST(Utf8, UnfinishedTail_CountsTheBytesOfACharacterCutShort_OnlyWhenMoreCouldFinishIt) {
    // The tail is what a caller should hold back until more bytes come. "a\xe5\x88" gives 2, as
    // one more byte can finish the character; "\xe0\x80" gives 0, since no third byte makes it
    // valid and waiting would be useless.
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", 0},
        {"ab", 0},
        {"分", 0},
        {"a\xe5", 1},         // 分 after one byte
        {"a\xe5\x88", 2},     // and after two
        {"\xf0\x9f\x98", 3},  // 😀 after three
        {"\xf0\x9f", 2},
        {"\xe0\x80", 0},  // overlong: nothing finishes it
        {"\xed\xa0", 0},  // a surrogate
        {"\xf4\x90", 0},  // above U+10FFFF
        {"\xff", 0},
        {"\x88", 0},              // a trail byte with no lead
        {"\xe5\x88\x86\x88", 0},  // a trail byte too many
    };
    for (const auto& [text, tail] : cases) {
        // Printed with escapes, as many of these rows are not valid text.
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(unfinishedUtf8Tail(text), tail);
    }
}

}  // namespace
}  // namespace veskaro::platform
