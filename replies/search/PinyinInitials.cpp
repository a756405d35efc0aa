/*
 * Unpacks the runs of pinyin initials into one flat table of masks, built on the first lookup and
 * shared by every later one, so a lookup is a plain index.
 */
#include "replies/search/PinyinInitials.h"

#include <vector>

#include "replies/search/PinyinInitialsData.h"

namespace veskaro::replies {

namespace {

std::vector<InitialsMask> expandRuns() {
    std::vector<InitialsMask> masks(0x10000, 0);
    for (size_t r = 0; r < kInitialsRunCount; ++r) {
        // Wider than 16 bits, so that it can reach 0x10000 and end the loop instead of wrapping to
        // 0.
        uint32_t unit = kInitialsRuns[r].first;
        InitialsMask pending = 0;
        for (const char* p = kInitialsRuns[r].initials; *p != '\0' && unit < masks.size(); ++p) {
            const char c = *p;
            if (c >= 'A' && c <= 'Z') {
                pending |= initialBit(char(c - 'A' + 'a'));  // more initials follow
                continue;
            }
            // A '.' adds no bit but still uses up its code point.
            if (c >= 'a' && c <= 'z') pending |= initialBit(c);
            masks[unit++] = pending;
            pending = 0;
        }
    }
    return masks;
}

}  // namespace

const InitialsMask* pinyinInitialsByUnit() {
    static const std::vector<InitialsMask> masks = expandRuns();
    return masks.data();
}

InitialsMask pinyinInitials(char16_t unit) { return pinyinInitialsByUnit()[unit]; }

}  // namespace veskaro::replies
