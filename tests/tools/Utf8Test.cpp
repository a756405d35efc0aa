/*
 * Checks the two steps that raw input text needs before use: telling valid UTF-8 from other
 * encodings, and removing a leading byte order mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/edbtool/Utf8.h"

namespace veskaro::edbtool {
namespace {

TEST(Utf8, IsValid_RejectsGbkAndMalformedSequences_AcceptsUtf8) {
    // The rows just miss being valid: F4 90 80 80 would be U+110000, one past the last code point,
    // and in E4 41 AD the second byte is not a continuation byte.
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
    // Two of the mark's three bytes are not a mark, so they stay.
    EXPECT_EQ(withoutUtf8Bom("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace veskaro::edbtool
