// The exclusive byte-range locks of one simulated file, by holder (one holder per open
// handle). Ranges are [start, end). Same rules as POSIX open-file-description locks:
// a holder's own ranges merge, and unlocking part of a range leaves the rest locked.
#pragma once

#include <cstdint>
#include <vector>

namespace veskaro::platform {

class SimLockTable {
  public:
    // False, changing nothing, when another holder has a byte of the range.
    bool lock(uint64_t holder, uint64_t start, uint64_t end);
    void unlock(uint64_t holder, uint64_t start, uint64_t end);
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
    std::vector<Range> ranges_;
};

}  // namespace veskaro::platform
