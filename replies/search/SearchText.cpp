/*
 * Turns a query into words and tests folded text for them. queryWords prepares for each word its
 * units, summary bits, letter pairs and anchor; holdsLetterPairs uses the pairs as a cheap first
 * test, and containsWord does the exact search. Text and query must both go through foldUnit, and
 * the letterMatches table decides which units a query letter accepts.
 */
#include "replies/search/SearchText.h"

#include <bit>

namespace veskaro::replies {

namespace {

std::vector<InitialsMask> buildLetterMatches() {
    const InitialsMask* initials = pinyinInitialsByUnit();
    std::vector<InitialsMask> matches(initials, initials + 0x10000);
    for (char c = 'a'; c <= 'z'; ++c) matches[size_t(c)] |= initialBit(c);
    return matches;
}

bool unitMatches(char16_t text, const QueryUnit& q, const InitialsMask* matches) {
    return q.letter != 0 ? (matches[text] & q.letter) != 0 : text == q.unit;
}

}  // namespace

const InitialsMask* letterMatches() {
    static const std::vector<InitialsMask> matches = buildLetterMatches();
    return matches.data();
}

// The pairs of one first letter a are the 26 bits from a * 26: second, shifted there,
// over at most two words.
void addLetterPairs(InitialsMask first, InitialsMask second, LetterPairWord* pairs) {
    constexpr InitialsMask kLetters = (InitialsMask(1) << 26) - 1;
    constexpr uint32_t kBits = kLetterPairWordBits;
    const LetterPairWord seconds = second & kLetters;
    for (first &= kLetters; first != 0; first &= first - 1) {
        // For c, at is 52: word 1, shift 20. The 12 bits for a to l fit there and the 14 for m to
        // z spill into word 2. A spill needs a shift of at least 7, so the right shift stays below
        // 32.
        const uint32_t at = uint32_t(std::countr_zero(first)) * 26;
        const uint32_t shift = at % kBits;
        pairs[at / kBits] |= seconds << shift;
        if (shift + 26 > kBits) pairs[at / kBits + 1] |= seconds >> (kBits - shift);
    }
}

bool holdsLetterPairs(const LetterPairWord* pairs, const QueryWord& word) {
    for (uint16_t pair : word.letterPairs) {
        if ((pairs[pair / kLetterPairWordBits] &
             (LetterPairWord(1) << (pair % kLetterPairWordBits))) == 0)
            return false;
    }
    return true;
}

std::vector<QueryWord> queryWords(std::u16string_view query) {
    std::vector<QueryWord> words;
    bool inWord = false;
    for (char16_t raw : query) {
        const char16_t unit = foldUnit(raw);
        if (unit == u' ' || unit == 0) {  // a NUL would match the rows' field ends
            inWord = false;
            continue;
        }
        if (!inWord) words.emplace_back();
        inWord = true;
        QueryWord& word = words.back();
        const bool letter = unit >= u'a' && unit <= u'z';
        const InitialsMask bit = letter ? initialBit(char(unit)) : 0;
        // "nh" gives 13 * 26 + 7 = 345, the same numbering addLetterPairs uses.
        if (letter && !word.units.empty() && word.units.back().letter != 0) {
            const uint32_t previous = uint32_t(word.units.back().unit - u'a');
            word.letterPairs.push_back(uint16_t(previous * 26 + uint32_t(unit - u'a')));
        }
        // otherUnitBit is never 0, so others == 0 means no such unit came earlier. This must run
        // before the unit is pushed and others is updated: "sh售后" gets anchor 2.
        if (!letter && word.others == 0) word.anchor = word.units.size();
        word.units.push_back({unit, bit});
        if (letter) {
            word.letters |= bit;
        } else {
            word.others |= otherUnitBit(unit);
        }
    }
    return words;
}

bool containsWord(const char16_t* begin, const char16_t* end, const QueryWord& word,
                  const InitialsMask* matches) {
    const size_t length = word.units.size();
    // Keeps the pointer arithmetic below inside the text.
    if (size_t(end - begin) < length) return false;
    const size_t anchor = word.anchor;
    // Needs a word with at least one unit, which queryWords ensures by pushing one into each word
    // it opens.
    const QueryUnit& looked = word.units[anchor];
    // Positions of the anchor unit, each tried for the whole word.
    const char16_t* last = end - length + anchor;
    // With 5 units of text, a word of 3 and anchor 2, p runs over positions 2 to 4, so the word's
    // start runs over 0 to 2. After a failed try the search resumes one unit further on.
    for (const char16_t* p = begin + anchor; p <= last; ++p) {
        // The anchor alone, in a tight loop: most positions fail there.
        if (looked.letter != 0) {
            while (p <= last && (matches[*p] & looked.letter) == 0) ++p;
        } else {
            while (p <= last && *p != looked.unit) ++p;
        }
        if (p > last) return false;
        const char16_t* start = p - anchor;
        size_t i = 0;
        while (i < length && (i == anchor || unitMatches(start[i], word.units[i], matches))) ++i;
        if (i == length) return true;
    }
    return false;
}

}  // namespace veskaro::replies
