#include "tables/ByteLocks.h"

#include <algorithm>

#include "tables/TableFormat.h"

namespace veskaro::tables {

using platform::FileError;
using platform::LockOutcome;

Failure failureOf(FileError error) {
    switch (error) {
        case FileError::None:
            return Failure::Unknown;
        case FileError::NotFound:
            return Failure::FileNotFound;
        case FileError::BadPath:
            return Failure::InvalidPath;
        case FileError::TooManyOpenFiles:
            return Failure::TooManyOpenFiles;
        case FileError::AccessDenied:
        case FileError::Exists:  // a table never renames, but a name taken is refused access
            return Failure::AccessDenied;
        case FileError::HardwareFault:
            return Failure::HardwareFault;
        case FileError::SharingViolation:
            return Failure::SharingViolation;
        case FileError::LockConflict:
            return Failure::LockConflict;
        case FileError::DiskFull:
            return Failure::DiskFull;
        case FileError::LockFailed:
            return Failure::LockFailed;
        case FileError::Unknown:
            return Failure::Unknown;
    }
    return Failure::Unknown;
}

ByteLocks::~ByteLocks() {
    // Files are closed with their handles, which drops their locks; nothing to undo.
}

// Whether a cover has the byte locked on the file. A byte this table held when the cover
// was taken lies in a gap of the cover, even though it is inside its range.
bool ByteLocks::covered(uint64_t offset) const {
    for (const auto& c : covers_) {
        for (const auto& [from, to] : c.pieces) {
            if (offset >= from && offset < to) return true;
        }
    }
    return false;
}

Failure ByteLocks::lockOnFile(uint64_t offset, uint64_t length) {
    switch (file_.lock(offset, length)) {
        case LockOutcome::Granted:
        case LockOutcome::Unsupported:
            return Failure::None;
        case LockOutcome::Refused:
            return Failure::LockConflict;
        case LockOutcome::Failed:
            // A file whose device went away is no lock that a wait gets past.
            return file_.error() == FileError::HardwareFault ? Failure::HardwareFault
                                                             : Failure::LockFailed;
    }
    return Failure::LockFailed;
}

Failure ByteLocks::acquire(uint64_t offset, uint32_t retryMs) {
    auto it = held_.find(offset);
    if (it != held_.end()) {
        ++it->second.count;
        return Failure::None;
    }
    if (covered(offset)) {
        held_[offset] = Hold{1, false};
        return Failure::None;
    }
    const uint32_t start = clock_.tickMs();
    for (;;) {
        Failure f = lockOnFile(offset, 1);
        if (f == Failure::None) {
            held_[offset] = Hold{1, true};
            return f;
        }
        if (f != Failure::LockConflict || uint32_t(clock_.tickMs() - start) >= retryMs) return f;
        clock_.sleepMs(locking::retryPauseMs(clock_.tickMs()));
    }
}

Failure ByteLocks::release(uint64_t offset) {
    auto it = held_.find(offset);
    if (it == held_.end()) return Failure::UnlockFailed;
    if (--it->second.count > 0) return Failure::None;
    bool onFile = it->second.onFile;
    held_.erase(it);
    if (onFile && !file_.unlock(offset, 1)) return Failure::UnlockFailed;
    return Failure::None;
}

Failure ByteLocks::acquireCover(uint64_t begin, uint64_t end) {
    Cover cover;
    // Lock the gaps between bytes this table already holds on the file and between the
    // covers it already has; those stay locked as they are.
    std::vector<std::pair<uint64_t, uint64_t>> taken;
    for (const auto& [offset, hold] : held_) {
        if (hold.onFile && offset >= begin && offset < end) taken.emplace_back(offset, offset + 1);
    }
    for (const auto& c : covers_) {
        for (const auto& p : c.pieces) {
            if (p.second > begin && p.first < end) taken.push_back(p);
        }
    }
    std::sort(taken.begin(), taken.end());
    uint64_t at = begin;
    auto lockPiece = [&](uint64_t from, uint64_t to) {
        if (from >= to) return Failure::None;
        Failure f = lockOnFile(from, to - from);
        if (f == Failure::None) cover.pieces.emplace_back(from, to);
        return f;
    };
    Failure f = Failure::None;
    for (const auto& [from, to] : taken) {
        if (f == Failure::None) f = lockPiece(at, std::min(from, end));
        at = std::max(at, to);
    }
    if (f == Failure::None) f = lockPiece(at, end);
    if (f != Failure::None) {
        for (const auto& [from, to] : cover.pieces) file_.unlock(from, to - from);
        return f;
    }
    covers_.push_back(std::move(cover));
    return Failure::None;
}

Failure ByteLocks::acquireWholeFile() { return acquireCover(locking::kWholeFile); }

Failure ByteLocks::releaseCover() {
    if (covers_.empty()) return Failure::UnlockFailed;
    Cover cover = std::move(covers_.back());
    covers_.pop_back();
    bool ok = true;
    for (const auto& [from, to] : cover.pieces) ok = file_.unlock(from, to - from) && ok;
    // A byte granted under the cover and still held must stay locked on its own.
    for (auto& [offset, hold] : held_) {
        if (!hold.onFile && !covered(offset)) {
            hold.onFile = lockOnFile(offset, 1) == Failure::None;
        }
    }
    return ok ? Failure::None : Failure::UnlockFailed;
}

}  // namespace veskaro::tables
