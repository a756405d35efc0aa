#include "platform/sim/SimDisk.h"

#include <algorithm>
#include <limits>

#include "platform/sim/SimPath.h"

namespace veskaro::platform {

namespace {

size_t indexOf(SimCall call) { return static_cast<size_t>(call); }

}  // namespace

std::shared_ptr<SimDisk::Node> SimDisk::find(const std::string& fullPath) const {
    auto it = files_.find(fullPath);
    return it == files_.end() ? nullptr : it->second;
}

FileError SimDisk::enter(SimCall call) {
    size_t i = indexOf(call);
    ++calls_[i];
    return faults_[i].fire() ? faultErrors_[i] : FileError::None;
}

bool SimDisk::halted(uint64_t offset, size_t size, size_t& storeFirst) {
    storeFirst = 0;
    if (!writesBeforeHalt_) return false;
    if (*writesBeforeHalt_ > 0) {
        --*writesBeforeHalt_;
        return false;
    }
    if (tearAtHalt_) {
        tearAtHalt_ = false;
        const uint64_t boundary = (offset / kPageBytes + 1) * kPageBytes;
        storeFirst = size_t(std::min<uint64_t>(size, boundary - offset));
    }
    return true;
}

void SimDisk::kept(SimCall call, const std::string& path) {
    if (keepChanges_) changes_.push_back({call, path});
}

bool SimDisk::write(std::string_view path, Bytes bytes) {
    std::string full = simFullPath(path);
    if (full.empty()) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    auto& node = files_[full];
    if (!node) node = std::make_shared<Node>();
    node->bytes = std::move(bytes);  // open handles see the new content
    return true;
}

std::optional<SimDisk::Bytes> SimDisk::read(std::string_view path) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto node = find(simFullPath(path));
    if (!node) return std::nullopt;
    return node->bytes;
}

bool SimDisk::exists(std::string_view path) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return find(simFullPath(path)) != nullptr;
}

bool SimDisk::remove(std::string_view path) {
    std::lock_guard<std::mutex> guard(mutex_);
    return files_.erase(simFullPath(path)) > 0;
}

bool SimDisk::isLocked(std::string_view path, uint64_t offset, uint64_t length) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto node = find(simFullPath(path));
    if (!node || length == 0) return false;
    uint64_t end = length > std::numeric_limits<uint64_t>::max() - offset
                       ? std::numeric_limits<uint64_t>::max()
                       : offset + length;
    return node->locks.lockedByOther(0, offset, end);
}

void SimDisk::fail(SimCall call, uint32_t nth, FileError error, SimRepeat repeat) {
    std::lock_guard<std::mutex> guard(mutex_);
    faults_[indexOf(call)].arm(nth, repeat);
    faultErrors_[indexOf(call)] = error;
}

void SimDisk::shortenRead(uint32_t nth, size_t keepBytes, SimRepeat repeat) {
    std::lock_guard<std::mutex> guard(mutex_);
    shortRead_.arm(nth, repeat);
    shortReadBytes_ = keepBytes;
}

void SimDisk::fillAfter(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(mutex_);
    writeRoom_ = bytes;
}

void SimDisk::haltAfter(uint64_t writes, bool tearNext) {
    std::lock_guard<std::mutex> guard(mutex_);
    writesBeforeHalt_ = writes;
    tearAtHalt_ = tearNext;
}

uint64_t SimDisk::changes() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_[indexOf(SimCall::Write)] + calls_[indexOf(SimCall::Truncate)] +
           calls_[indexOf(SimCall::Replace)];
}

void SimDisk::setLocksUnsupported(bool unsupported) {
    std::lock_guard<std::mutex> guard(mutex_);
    locksUnsupported_ = unsupported;
}

void SimDisk::setMandatoryLocks(bool mandatory) {
    std::lock_guard<std::mutex> guard(mutex_);
    mandatoryLocks_ = mandatory;
}

void SimDisk::clearFaults() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& fault : faults_) fault.disarm();
    shortRead_.disarm();
    writeRoom_.reset();
    writesBeforeHalt_.reset();
    tearAtHalt_ = false;
    locksUnsupported_ = false;
    mandatoryLocks_ = false;
}

void SimDisk::setLockRules(SimLockRules rules) {
    std::lock_guard<std::mutex> guard(mutex_);
    lockRules_ = rules;
}

SimLockRules SimDisk::lockRules() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lockRules_;
}

uint64_t SimDisk::calls(SimCall call) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_[indexOf(call)];
}

void SimDisk::resetCalls() {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.fill(0);
}

void SimDisk::keepChanges() {
    std::lock_guard<std::mutex> guard(mutex_);
    keepChanges_ = true;
}

std::vector<SimDisk::Change> SimDisk::keptChanges() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return changes_;
}

}  // namespace veskaro::platform
