// The generated table of pinyin initials (PinyinInitialsData.cpp, written by
// tools/pinyin/make_initials.py); PinyinInitials.h reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veskaro::replies {

// Code points first..first + n - 1, where the entries of initials, one per code point,
// are its initials with every one but the last in upper case ("Hx": h and x), or '.'.
struct InitialsRun {
    uint16_t first;
    const char* initials;
};

extern const InitialsRun kInitialsRuns[];
extern const size_t kInitialsRunCount;

}  // namespace veskaro::replies
