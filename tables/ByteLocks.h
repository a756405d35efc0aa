// The byte locks one open table holds on one file, with a hold count per byte so that
// nested operations lock a byte only once. While a covering lock (the whole file, or a
// run of records) is held, byte requests inside it are granted without touching the
// file. Covering locks are taken as the ranges around the bytes already held, so that
// releasing them never drops a byte lock still in use.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"

namespace veskaro::tables {

class ByteLocks {
public:
    ByteLocks(platform::File& file, platform::Clock& clock) : file_(file), clock_(clock) {}
    ~ByteLocks();

    // Locks one byte. A refused lock is tried again after locking::retryPauseMs while
    // retryMs runs.
    Failure acquire(uint64_t offset, uint32_t retryMs = 0);
    // Releases one hold; UnlockFailed when the byte is not held.
    Failure release(uint64_t offset);

    // A covering lock over [begin, end), not retried. Covering locks are released in the
    // reverse order of their taking.
    Failure acquireCover(uint64_t begin, uint64_t end);
    Failure acquireCover(locking::ByteRange range) { return acquireCover(range.begin, range.end); }
    Failure releaseCover();
    Failure acquireWholeFile();
    Failure releaseWholeFile() { return releaseCover(); }

    size_t heldBytes() const { return held_.size(); }

private:
    struct Hold {
        int count = 0;
        bool onFile = false;  // false when granted under a covering lock
    };
    struct Cover {
        std::vector<std::pair<uint64_t, uint64_t>> pieces;  // what was locked on the file
    };

    bool covered(uint64_t offset) const;
    Failure lockOnFile(uint64_t offset, uint64_t length);

    platform::File& file_;
    platform::Clock& clock_;
    std::map<uint64_t, Hold> held_;
    std::vector<Cover> covers_;
};

// The table layer's reason for a file-system error.
Failure failureOf(platform::FileError error);

}  // namespace veskaro::tables
