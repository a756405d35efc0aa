/*
 * Tests whether a text holds a word of a query, where a letter matches itself and also characters
 * by pinyin initial. queryWords folds the query and splits it at blanks, letterMatches supplies
 * the letters each text unit answers to, and containsWord scans with both. Only the query is
 * folded here; the text is compared as it comes.
 */
#include "replies/SearchText.h"

namespace veskaro::replies {

namespace {

std::vector<InitialsMask> buildLetterMatches() {
    const InitialsMask* initials = pinyinInitialsByUnit();
    // One entry per char16_t value, so any text unit can index it.
    std::vector<InitialsMask> matches(initials, initials + 0x10000);
    for (char c = 'a'; c <= 'z'; ++c) matches[size_t(c)] |= initialBit(c);
    return matches;
}

bool unitMatches(char16_t text, const QueryUnit& q, const InitialsMask* matches) {
    return q.letter != 0 ? (matches[text] & q.letter) != 0 : text == q.unit;
}

}  // namespace

const InitialsMask* letterMatches() {
    // Built on the first call and kept until the program ends, so the pointer stays good.
    static const std::vector<InitialsMask> matches = buildLetterMatches();
    return matches.data();
}

std::vector<QueryWord> queryWords(std::u16string_view query) {
    std::vector<QueryWord> words;
    bool inWord = false;
    for (char16_t raw : query) {
        const char16_t unit = foldUnit(raw);
        if (unit == u' ') {
            inWord = false;
            continue;
        }
        // A word starts only at a non-blank unit, so "  ab c" gives two words and none is empty;
        // containsWord reads units[0] without looking.
        if (!inWord) words.emplace_back();
        inWord = true;
        QueryWord& word = words.back();
        const bool letter = unit >= u'a' && unit <= u'z';
        const InitialsMask bit = letter ? initialBit(char(unit)) : 0;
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
    // Must come before end - length, which would otherwise point before begin.
    if (size_t(end - begin) < length) return false;
    const char16_t* last = end - length;
    const QueryUnit& first = word.units[0];
    for (const char16_t* p = begin; p <= last; ++p) {
        // The first unit alone, in a tight loop: most positions fail there.
        if (first.letter != 0) {
            while (p <= last && (matches[*p] & first.letter) == 0) ++p;
        } else {
            while (p <= last && *p != first.unit) ++p;
        }
        if (p > last) return false;
        size_t i = 1;
        while (i < length && unitMatches(p[i], word.units[i], matches)) ++i;
        if (i == length) return true;
    }
    return false;
}

}  // namespace veskaro::replies
