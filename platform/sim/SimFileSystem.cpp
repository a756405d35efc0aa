#include "platform/sim/SimFileSystem.h"

#include <map>
#include <set>

#include "platform/sim/SimFile.h"
#include "platform/sim/SimPath.h"

namespace veskaro::platform {

namespace {

const std::string& keyOf(const std::string& path) { return path; }
template <class Node>
const std::string& keyOf(const std::pair<const std::string, Node>& entry) {
    return entry.first;
}

// An empty path is simply not there; anything else simFullPath refuses is malformed.
FileError refusalOf(std::string_view path) {
    return path.empty() ? FileError::NotFound : FileError::BadPath;
}

// The full path, or "" with error set as an empty or malformed path gives it.
std::string checkedFullPath(std::string_view path, FileError& error) {
    std::string full = simFullPath(path);
    if (full.empty()) error = refusalOf(path);
    return full;
}

// What lies under a directory starts with this.
std::string underDirectory(const std::string& full) {
    return full.back() == '/' ? full : full + "/";
}

// The names under prefix in a sorted set of full paths: each path's first step below it.
template <class Paths>
void collectUnder(const Paths& paths, const std::string& prefix, bool whole,
                  std::map<std::string, bool>& names) {
    for (auto it = paths.lower_bound(prefix);
         it != paths.end() && std::string_view(keyOf(*it)).substr(0, prefix.size()) == prefix;
         ++it) {
        const std::string rest = keyOf(*it).substr(prefix.size());
        const size_t slash = rest.find('/');
        if (rest.empty()) continue;
        bool& isDirectory = names[rest.substr(0, slash)];
        isDirectory = isDirectory || slash != std::string::npos || whole;
    }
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
    if (!node) return renameDirectory(from, to, error);
    if (disk_.find(to) || isDirectory(to)) {
        error = FileError::Exists;
        return false;
    }
    disk_.files_[to] = std::move(node);
    disk_.files_.erase(from);
    disk_.kept(SimCall::Replace, to);
    error = FileError::None;
    return true;
}

bool SimFileSystem::isDirectory(const std::string& full) const {
    if (disk_.directories_.count(full) > 0) return true;
    const std::string prefix = underDirectory(full);
    auto file = disk_.files_.lower_bound(prefix);
    if (file != disk_.files_.end() && file->first.compare(0, prefix.size(), prefix) == 0) {
        return true;
    }
    auto made = disk_.directories_.lower_bound(prefix);
    return made != disk_.directories_.end() && made->compare(0, prefix.size(), prefix) == 0;
}

bool SimFileSystem::renameDirectory(const std::string& from, const std::string& to,
                                    FileError& error) {
    if (!isDirectory(from)) {
        error = FileError::NotFound;
        return false;
    }
    if (disk_.find(to) || isDirectory(to)) {
        error = FileError::Exists;
        return false;
    }
    const std::string fromPrefix = underDirectory(from);
    const std::string toPrefix = underDirectory(to);
    auto moved = [&](const std::string& path) {
        return path == from ? to : toPrefix + path.substr(fromPrefix.size());
    };
    auto under = [&](const std::string& path) {
        return path == from || path.compare(0, fromPrefix.size(), fromPrefix) == 0;
    };
    for (auto it = disk_.files_.begin(); it != disk_.files_.end();) {
        if (!under(it->first)) {
            ++it;
            continue;
        }
        disk_.files_[moved(it->first)] = it->second;
        it = disk_.files_.erase(it);
    }
    std::set<std::string, std::less<>> directories;
    for (const std::string& directory : disk_.directories_) {
        directories.insert(under(directory) ? moved(directory) : directory);
    }
    disk_.directories_ = std::move(directories);
    error = FileError::None;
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
    std::string full = checkedFullPath(path, error);
    if (full.empty()) return false;
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    disk_.directories_.insert(std::move(full));
    error = FileError::None;
    return true;
}

std::optional<std::map<std::string, bool>> SimFileSystem::namesIn(const std::string& full) const {
    if (disk_.find(full) || !isDirectory(full)) return std::nullopt;
    std::map<std::string, bool> names;
    const std::string prefix = underDirectory(full);
    collectUnder(disk_.files_, prefix, false, names);
    collectUnder(disk_.directories_, prefix, true, names);
    return names;
}

std::optional<std::vector<DirectoryEntry>> SimFileSystem::listDirectory(std::string_view path,
                                                                        FileError& error) {
    const std::string full = checkedFullPath(path, error);
    if (full.empty()) return std::nullopt;
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    std::optional<std::map<std::string, bool>> names = namesIn(full);
    error = names ? FileError::None : FileError::NotFound;
    if (!names) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    for (auto& [name, directory] : *names) entries.push_back({name, directory});
    return entries;
}

bool SimFileSystem::removeDirectory(std::string_view path, FileError& error) {
    const std::string full = checkedFullPath(path, error);
    if (full.empty()) return false;
    std::lock_guard<std::mutex> guard(disk_.mutex_);
    std::optional<std::map<std::string, bool>> names = namesIn(full);
    error = !names            ? FileError::NotFound
            : !names->empty() ? FileError::AccessDenied
                              : FileError::None;
    if (error != FileError::None) return false;
    disk_.directories_.erase(full);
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
