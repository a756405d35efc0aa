// The first letters of the pinyin readings of the characters CP936 holds, for the reply
// search: a query letter matches a Chinese character whose reading starts with it.
// Every reading counts, so 行 (hang, xing) has both h and x.
#pragma once

#include <cstdint>

namespace veskaro::replies {

// Bit n set: a reading starts with the letter 'a' + n.
using InitialsMask = uint32_t;

constexpr InitialsMask initialBit(char lowerLetter) {
    return InitialsMask(1) << (lowerLetter - 'a');
}

// The initials of the character at code point unit of the basic plane; 0 when it has
// no reading (ASCII, punctuation, a character outside CP936).
InitialsMask pinyinInitials(char16_t unit);

// The same for every unit at once, 0x10000 entries indexed by the unit: for loops that
// look up every character of many texts.
const InitialsMask* pinyinInitialsByUnit();

}  // namespace veskaro::replies
