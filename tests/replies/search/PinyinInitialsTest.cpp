#include <gtest/gtest.h>

#include "replies/search/PinyinInitials.h"

namespace veskaro::replies {
namespace {

InitialsMask letters(const char* lower) {
    InitialsMask mask = 0;
    for (const char* p = lower; *p; ++p) mask |= initialBit(*p);
    return mask;
}

TEST(PinyinInitials, EveryReadingOfACp936CharacterGivesItsInitial) {
    const struct {
        char16_t unit;
        const char* what;
        const char* initials;
    } cases[] = {
        {u'\u60A8', "您 nin", "n"},
        {u'\u597D', "好 hao", "h"},
        {u'\u8BA2', "订 ding", "d"},
        {u'\u884C', "行 hang, xing", "hx"},
        {u'\u957F', "长 chang, zhang", "cz"},
        {u'\u5355', "单 chan, dan, shan", "cds"},
        {u'\u3007', "〇 ling, outside the ideographs", "l"},
        {u'\u9F84', "龄 ling, near the block's end", "l"},
        {u'\u55E7', "嗧: in CP936, no reading", ""},
        {u'\u3400', "㐀: a reading, but not in CP936", ""},
        {u'a', "ASCII", ""},
        {u'\uFF0C', "full-width comma", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pinyinInitials(c.unit), letters(c.initials));
    }
}

// No reading starts with i, u or v; the table never claims one.
TEST(PinyinInitials, NoCharacterHasAnInitialNoSyllableStartsWith) {
    const InitialsMask* all = pinyinInitialsByUnit();
    InitialsMask seen = 0;
    size_t read = 0;
    for (uint32_t unit = 0; unit < 0x10000; ++unit) {
        seen |= all[unit];
        if (all[unit] != 0) ++read;
    }
    EXPECT_EQ(seen & letters("iuv"), 0u);
    EXPECT_EQ(seen & ~letters("abcdefghijklmnopqrstuvwxyz"), 0u);
    // GBK holds some 21000 ideographs, nearly all read.
    EXPECT_GT(read, 20000u);
    EXPECT_LT(read, 22000u);
}

}  // namespace
}  // namespace veskaro::replies
