#include "platform/sim/SimLockTable.h"

#include <algorithm>

namespace veskaro::platform {

bool SimLockTable::lockedByOther(uint64_t holder, uint64_t start, uint64_t end) const {
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& r) {
        return r.holder != holder && r.start < end && start < r.end;
    });
}

bool SimLockTable::overlapsAny(uint64_t start, uint64_t end) const {
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [&](const Range& r) { return r.start < end && start < r.end; });
}

bool SimLockTable::lock(uint64_t holder, uint64_t start, uint64_t end, SimLockRules rules) {
    if (rules == SimLockRules::Windows) {
        // Ranges stay as they were locked, side by side, so that each unlocks on its own.
        if (overlapsAny(start, end)) return false;
        ranges_.push_back({holder, start, end});
        return true;
    }
    if (lockedByOther(holder, start, end)) return false;
    lockPosix(holder, start, end);
    return true;
}

void SimLockTable::lockPosix(uint64_t holder, uint64_t start, uint64_t end) {
    // Fold the holder's overlapping or touching ranges into the new one.
    Range merged{holder, start, end};
    std::erase_if(ranges_, [&](const Range& r) {
        if (r.holder != holder || r.end < merged.start || merged.end < r.start) return false;
        merged.start = std::min(merged.start, r.start);
        merged.end = std::max(merged.end, r.end);
        return true;
    });
    ranges_.push_back(merged);
}

bool SimLockTable::unlock(uint64_t holder, uint64_t start, uint64_t end, SimLockRules rules) {
    if (rules == SimLockRules::Windows) {
        auto exact = std::find_if(ranges_.begin(), ranges_.end(), [&](const Range& r) {
            return r.holder == holder && r.start == start && r.end == end;
        });
        if (exact == ranges_.end()) return false;
        ranges_.erase(exact);
        return true;
    }
    unlockPosix(holder, start, end);
    return true;
}

void SimLockTable::unlockPosix(uint64_t holder, uint64_t start, uint64_t end) {
    std::vector<Range> kept;
    for (const Range& r : ranges_) {
        if (r.holder != holder || r.end <= start || end <= r.start) {
            kept.push_back(r);
            continue;
        }
        if (r.start < start) kept.push_back({holder, r.start, start});
        if (end < r.end) kept.push_back({holder, end, r.end});
    }
    ranges_ = std::move(kept);
}

void SimLockTable::releaseAll(uint64_t holder) {
    std::erase_if(ranges_, [&](const Range& r) { return r.holder == holder; });
}

}  // namespace veskaro::platform
