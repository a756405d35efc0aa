// Every call takes the disk's mutex, counts itself and checks for an injected fault
// before it does anything.
#include "platform/sim/SimFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace veskaro::platform {

namespace {

// Keeps a stray huge offset from allocating the machine's memory.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

uint64_t endOf(uint64_t offset, uint64_t length) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    return length > kMax - offset ? kMax : offset + length;
}

}  // namespace

SimFile::~SimFile() {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    node_->locks.releaseAll(holder_);
}

FileError SimFile::error() const {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    return error_;
}

bool SimFile::blockedByLock(uint64_t offset, uint64_t size) const {
    return disk_.mandatoryLocks_ && size > 0 &&
           node_->locks.lockedByOther(holder_, offset, endOf(offset, size));
}

bool SimFile::mayChange(SimCall call) {
    if (FileError fault = disk_.enter(call); fault != FileError::None) {
        error_ = fault;
        return false;
    }
    if (!writable_) {
        error_ = FileError::AccessDenied;
        return false;
    }
    return true;
}

int64_t SimFile::readAt(uint64_t offset, void* data, size_t size) {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (FileError fault = disk_.enter(SimCall::Read); fault != FileError::None) {
        error_ = fault;
        return -1;
    }
    if (blockedByLock(offset, size)) {
        error_ = FileError::LockConflict;
        return -1;
    }
    const auto& bytes = node_->bytes;
    if (offset >= bytes.size()) return 0;
    size_t count = static_cast<size_t>(std::min<uint64_t>(size, bytes.size() - offset));
    if (disk_.shortRead_.fire()) count = std::min(count, disk_.shortReadBytes_);
    if (count > 0) std::memcpy(data, bytes.data() + offset, count);
    return static_cast<int64_t>(count);
}

bool SimFile::writeAt(uint64_t offset, const void* data, size_t size) {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (!mayChange(SimCall::Write)) return false;
    if (size_t storeFirst = 0; disk_.halted(offset, size, storeFirst)) {
        // A torn write leaves its first bytes; the process is gone before the rest.
        if (storeFirst > 0 && offset <= kMaxFileBytes && !blockedByLock(offset, storeFirst)) {
            auto& bytes = node_->bytes;
            if (bytes.size() < offset + storeFirst) bytes.resize(offset + storeFirst);
            std::memcpy(bytes.data() + offset, data, storeFirst);
        }
        error_ = FileError::HardwareFault;
        return false;
    }
    if (offset > kMaxFileBytes || size > kMaxFileBytes - offset) {
        error_ = FileError::DiskFull;
        return false;
    }
    if (blockedByLock(offset, size)) {
        error_ = FileError::LockConflict;
        return false;
    }
    size_t fits = size;
    if (disk_.writeRoom_) {
        fits = static_cast<size_t>(std::min<uint64_t>(size, *disk_.writeRoom_));
        *disk_.writeRoom_ -= fits;
    }
    auto& bytes = node_->bytes;
    if (fits > 0) {
        if (bytes.size() < offset + fits) bytes.resize(offset + fits);
        std::memcpy(bytes.data() + offset, data, fits);
    }
    if (fits < size) {
        error_ = FileError::DiskFull;
        return false;
    }
    disk_.kept(SimCall::Write, path_);
    return true;
}

int64_t SimFile::length() {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (FileError fault = disk_.enter(SimCall::Length); fault != FileError::None) {
        error_ = fault;
        return -1;
    }
    return static_cast<int64_t>(node_->bytes.size());
}

bool SimFile::truncate(uint64_t length) {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (!mayChange(SimCall::Truncate)) return false;
    if (size_t ignored = 0; disk_.halted(0, 0, ignored)) {
        error_ = FileError::HardwareFault;
        return false;
    }
    if (length > kMaxFileBytes) {
        error_ = FileError::DiskFull;
        return false;
    }
    node_->bytes.resize(static_cast<size_t>(length));
    disk_.kept(SimCall::Truncate, path_);
    return true;
}

// The disk keeps every byte as it is written; a flush is counted and kept, and can be
// made to fail. It is no change for haltAfter: a kill sweep stops at the same steps with
// or without it.
bool SimFile::flush() {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (!mayChange(SimCall::Flush)) return false;
    disk_.kept(SimCall::Flush, path_);
    return true;
}

// An empty range locks nothing, as on the real file systems.
LockOutcome SimFile::lock(uint64_t offset, uint64_t length) {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (FileError fault = disk_.enter(SimCall::Lock); fault != FileError::None) {
        error_ = fault;
        return LockOutcome::Failed;
    }
    if (disk_.locksUnsupported_) return LockOutcome::Unsupported;
    if (length == 0) return LockOutcome::Granted;
    if (!node_->locks.lock(holder_, offset, endOf(offset, length), disk_.lockRules_)) {
        error_ = FileError::LockConflict;
        return LockOutcome::Refused;
    }
    return LockOutcome::Granted;
}

bool SimFile::unlock(uint64_t offset, uint64_t length) {
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (FileError fault = disk_.enter(SimCall::Unlock); fault != FileError::None) {
        error_ = fault;
        return false;
    }
    if (disk_.locksUnsupported_) return true;  // lock() locked nothing either
    if (length > 0 &&
        !node_->locks.unlock(holder_, offset, endOf(offset, length), disk_.lockRules_)) {
        error_ = FileError::LockFailed;  // as the Win32 file reports a refused UnlockFile
        return false;
    }
    return true;
}

}  // namespace veskaro::platform
