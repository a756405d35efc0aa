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
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB"), "\xEF\xBB");
}

TEST(Utf8, ToAndFromUtf16_RoundTripsEveryPlane_RefusesWhatIsNotUtf) {
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u""},         {"a/b", u"a/b"},
        {"é", u"\u00e9"},  {"한국사용자", u"\ud55c\uad6d\uc0ac\uc6a9\uc790"},
        {"淺", u"\u6dfa"}, {"😀", u"\U0001F600"},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(utf16FromUtf8(utf8), utf16) << utf8;
        EXPECT_EQ(utf8FromUtf16(utf16), utf8) << utf8;
    }
    EXPECT_EQ(utf16FromUtf8("\xb7\xd6"), std::nullopt);  // GBK
    EXPECT_EQ(utf8FromUtf16(u"a\xd800"
                            u"b"),
              std::nullopt);  // a lone high surrogate
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, u'\xdc00')), std::nullopt);
}

}  // namespace
}  // namespace veskaro::platform
