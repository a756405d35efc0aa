// The reply search's view of text: folded code units, and what a query unit matches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replies/search/PinyinInitials.h"

namespace veskaro::replies {

// Full-width forms to ASCII, U+3000 to a space, ASCII capitals to small letters.
constexpr char16_t foldUnit(char16_t unit) {
    if (unit >= 0xFF01 && unit <= 0xFF5E) unit = char16_t(unit - 0xFEE0);
    if (unit == 0x3000) return u' ';
    if (unit >= u'A' && unit <= u'Z') return char16_t(unit - u'A' + u'a');
    return unit;
}

// For each folded unit, the query letters that match it: a small letter its own, a
// Chinese character its pinyin initials. 0x10000 entries.
const InitialsMask* letterMatches();

// Hash bit of a unit that is no letter, for a row's summary of what it holds.
constexpr uint64_t otherUnitBit(char16_t unit) {
    return uint64_t(1) << ((uint32_t(unit) * 0x9E3779B1u) >> 26);
}

// One unit of a query word: a letter (letter != 0) or a unit matched as itself.
struct QueryUnit {
    char16_t unit;
    InitialsMask letter;
};

// Which pairs of letters (first, then second) two neighbouring units answer: one bit per
// pair, 26 x 26 of them.
// 32-bit words: the release is a 32-bit program, where a shift of a 64-bit word takes
// several instructions and a branch.
using LetterPairWord = uint32_t;
inline constexpr size_t kLetterPairWordBits = 32;
inline constexpr size_t kLetterPairWords =
    (26 * 26 + kLetterPairWordBits - 1) / kLetterPairWordBits;
void addLetterPairs(InitialsMask first, InitialsMask second, LetterPairWord* pairs);

struct QueryWord {
    std::vector<QueryUnit> units;
    InitialsMask letters = 0;  // every letter of the word
    uint64_t others = 0;       // otherUnitBit of every other unit
    // Every pair of neighbouring letters of the word (addLetterPairs).
    std::vector<uint16_t> letterPairs;
    // The unit the search looks for first: the first that is no letter (one character
    // is rarer than every character one letter answers), else the first.
    size_t anchor = 0;
};

// Whether the pairs of a text hold every pair of the word.
bool holdsLetterPairs(const LetterPairWord* pairs, const QueryWord& word);

// The words of a query (UTF-16, as converted from CP936), split at spaces.
std::vector<QueryWord> queryWords(std::u16string_view query);

// Whether word appears in [begin, end) of folded text.
bool containsWord(const char16_t* begin, const char16_t* end, const QueryWord& word,
                  const InitialsMask* matches);

}  // namespace veskaro::replies
