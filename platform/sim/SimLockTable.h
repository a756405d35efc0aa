// The exclusive byte-range locks of one simulated file, by holder (one holder per open
// handle). Ranges are [start, end). Two sets of rules:
// - Posix, as open-file-description locks: a holder may lock over its own ranges, which
//   merge, and unlocking part of a range leaves the rest locked;
// - Windows, as LockFile/UnlockFile: a range that overlaps any locked range is refused,
//   the holder's own included, and only a range exactly as it was locked unlocks.
#pragma once

#include <cstdint>
#include <vector>

namespace veskaro::platform {

enum class SimLockRules { Posix, Windows };

class SimLockTable {
public:
    // False, changing nothing, when the rules refuse the range.
    bool lock(uint64_t holder, uint64_t start, uint64_t end, SimLockRules rules);
    // False, changing nothing, when the rules refuse the range (Windows: no range of the
    // holder is exactly this one).
    bool unlock(uint64_t holder, uint64_t start, uint64_t end, SimLockRules rules);
    void releaseAll(uint64_t holder);
    // Whether a holder other than holder has a byte of the range (any holder when
    // holder is 0).
    bool lockedByOther(uint64_t holder, uint64_t start, uint64_t end) const;

private:
    struct Range {
        uint64_t holder;
        uint64_t start;
        uint64_t end;
    };
    bool overlapsAny(uint64_t start, uint64_t end) const;
    void lockPosix(uint64_t holder, uint64_t start, uint64_t end);
    void unlockPosix(uint64_t holder, uint64_t start, uint64_t end);

    std::vector<Range> ranges_;
};

}  // namespace veskaro::platform
