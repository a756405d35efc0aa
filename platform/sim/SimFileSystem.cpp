#include "platform/sim/SimFileSystem.h"

#include "platform/sim/SimFile.h"
#include "platform/sim/SimPath.h"

namespace veskaro::platform {

namespace {

// An empty path is simply not there; anything else simFullPath refuses is malformed.
FileError refusalOf(std::string_view path) {
    return path.empty() ? FileError::NotFound : FileError::BadPath;
}

}  // namespace

std::unique_ptr<File> SimFileSystem::openExisting(std::string_view path, FileError& error) {
    return open(path, true, error);
}

std::unique_ptr<File> SimFileSystem::openForReading(std::string_view path, FileError& error) {
    return open(path, false, error);
}

std::unique_ptr<File> SimFileSystem::open(std::string_view path, bool writable, FileError& error) {
    std::string full = simFullPath(path);
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    error = disk_.enter(SimCall::Open);
    if (error != FileError::None) return nullptr;
    if (full.empty()) {
        error = refusalOf(path);
        return nullptr;
    }
    auto node = disk_.find(full);
    if (!node) {
        error = FileError::NotFound;
        return nullptr;
    }
    return std::make_unique<SimFile>(disk_, std::move(node), disk_.nextHolder_++, full, writable);
}

std::unique_ptr<File> SimFileSystem::createNew(std::string_view path, FileError& error) {
    std::string full = simFullPath(path);
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    error = disk_.enter(SimCall::Open);
    if (error != FileError::None) return nullptr;
    if (full.empty()) {
        error = refusalOf(path);
        return nullptr;
    }
    auto& node = disk_.files_[full];
    if (node) {
        error = FileError::AccessDenied;
        return nullptr;
    }
    node = std::make_shared<SimDisk::Node>();
    return std::make_unique<SimFile>(disk_, node, disk_.nextHolder_++, full);
}

bool SimFileSystem::replace(std::string_view source, std::string_view target, FileError& error) {
    std::string from = simFullPath(source);
    std::string to = simFullPath(target);
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    error = disk_.enter(SimCall::Replace);
    if (error != FileError::None) return false;
    size_t storeFirst = 0;
    if (disk_.halted(0, 0, storeFirst)) {
        error = FileError::HardwareFault;
        return false;
    }
    if (from.empty() || to.empty()) {
        error = refusalOf(from.empty() ? source : target);
        return false;
    }
    auto node = disk_.find(from);
    if (!node) {
        error = FileError::NotFound;
        return false;
    }
    disk_.files_[to] = std::move(node);
    if (from != to) disk_.files_.erase(from);
    disk_.kept(SimCall::Replace, to);
    return true;
}

bool SimFileSystem::renameNew(std::string_view source, std::string_view target, FileError& error) {
    std::string from = simFullPath(source);
    std::string to = simFullPath(target);
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    error = disk_.enter(SimCall::Replace);
    if (error != FileError::None) return false;
    size_t storeFirst = 0;
    if (disk_.halted(0, 0, storeFirst)) {
        error = FileError::HardwareFault;
        return false;
    }
    if (from.empty() || to.empty()) {
        error = refusalOf(from.empty() ? source : target);
        return false;
    }
    auto node = disk_.find(from);
    if (!node) {
        error = FileError::NotFound;
        return false;
    }
    if (disk_.find(to)) {
        error = FileError::Exists;
        return false;
    }
    disk_.files_[to] = std::move(node);
    disk_.files_.erase(from);
    disk_.kept(SimCall::Replace, to);
    return true;
}

bool SimFileSystem::removeFile(std::string_view path, FileError& error) {
    std::string full = simFullPath(path);
    if (full.empty()) {
        error = refusalOf(path);
        return false;
    }
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    if (!disk_.find(full)) {
        error = FileError::NotFound;
        return false;
    }
    disk_.files_.erase(full);
    error = FileError::None;
    return true;
}

bool SimFileSystem::makeDirectory(std::string_view path, FileError& error) {
    if (simFullPath(path).empty()) {
        error = refusalOf(path);
        return false;
    }
    error = FileError::None;
    return true;
}

std::string SimFileSystem::fullPath(std::string_view path) { return simFullPath(path); }

std::unique_ptr<File> holdByteAsAnotherProcess(SimDisk& disk, std::string_view path,
                                               uint64_t offset) {
    disk.setMandatoryLocks(true);
    SimFileSystem other(disk);
    FileError error{};
    std::unique_ptr<File> file = other.openExisting(path, error);
    if (!file || file->lock(offset, 1) != LockOutcome::Granted) return nullptr;
    return file;
}

}  // namespace veskaro::platform
