// The simulated disk behind SimFileSystem: named files shared by every file system and
// handle made on it (two handles play two processes), the locks of each file, injected
// faults and a count of calls per kind. Safe to use from several threads. It must
// outlive the file systems and files made on it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/sim/SimLockTable.h"
#include "platform/sim/SimTrigger.h"

namespace veskaro::platform {

// The kinds of call that are counted and can be made to fail. Open covers
// openExisting, openForReading and createNew; Replace is FileSystem::replace (and
// renameNew); Flush is File::flush.
enum class SimCall { Open, Read, Write, Length, Truncate, Lock, Unlock, Replace, Flush };

class SimDisk {
public:
    using Bytes = std::vector<uint8_t>;

    // Fixtures. Paths are taken as SimFileSystem::fullPath takes them. These calls are
    // not counted and never fail by injection. write creates the file or replaces its
    // content, and is false when the path is malformed.
    bool write(std::string_view path, Bytes bytes);
    std::optional<Bytes> read(std::string_view path) const;
    bool exists(std::string_view path) const;
    bool remove(std::string_view path);  // open handles keep the file, as on POSIX
    // Whether any handle holds a lock on a byte of [offset, offset + length).
    bool isLocked(std::string_view path, uint64_t offset, uint64_t length = 1) const;

    // Makes the nth next call of this kind (1 = the very next) fail with error, once or
    // for good from then on. Replaces an earlier fault of the same kind.
    void fail(SimCall call, uint32_t nth, FileError error, SimRepeat repeat = SimRepeat::Once);
    // Makes the nth next read return at most keepBytes bytes, as a torn read would.
    void shortenRead(uint32_t nth, size_t keepBytes, SimRepeat repeat = SimRepeat::Once);
    // After this many more bytes given to writeAt the disk is full: the write that
    // crosses the mark stores what fits, then fails with DiskFull, as do later writes.
    void fillAfter(uint64_t bytes);
    // Plays a process killed in the middle of its work: after `writes` more writes,
    // truncates and replaces, the next one and every later one fail with HardwareFault. With
    // tearNext, that next one, when it is a write, first stores its bytes up to the
    // first page boundary (kPageBytes) inside it, as a write cut short by the kill.
    static constexpr uint64_t kPageBytes = 4096;
    void haltAfter(uint64_t writes, bool tearNext = false);
    // Writes, truncates and replaces counted so far (resetCalls clears them too).
    uint64_t changes() const;

    // Makes lock() answer Unsupported, as a system without byte locks does.
    void setLocksUnsupported(bool unsupported);
    // Makes reads and writes fail with LockConflict on bytes another handle has
    // locked, as Windows byte locks do. POSIX locks, and this disk by default, do not.
    void setMandatoryLocks(bool mandatory);
    // Removes every fault and mode above.
    void clearFaults();

    // Which rules lock and unlock follow (SimLockTable): Posix by default, or Windows,
    // where a handle cannot lock over its own locks either and unlocks only a range
    // exactly as it locked it. Reads and writes follow setMandatoryLocks alone, and
    // clearFaults keeps the rules.
    void setLockRules(SimLockRules rules);
    SimLockRules lockRules() const;

    uint64_t calls(SimCall call) const;
    void resetCalls();

    // One step of a writer: a write, truncate or flush of the file a handle opened at
    // path, or a replace or renameNew that put a file at path (paths as fullPath gives
    // them).
    struct Change {
        SimCall call = SimCall::Write;
        std::string path;
        friend bool operator==(const Change&, const Change&) = default;
    };
    // From now on, keeps each of those calls that succeeds, in order, so that a test can
    // check a writer's order (written, flushed, then renamed). Off until called: a long
    // run would keep every write.
    void keepChanges();
    std::vector<Change> keptChanges() const;

private:
    friend class SimFile;
    friend class SimFileSystem;

    struct Node {
        Bytes bytes;
        SimLockTable locks;
    };
    static constexpr size_t kCallKinds = 9;

    std::shared_ptr<Node> find(const std::string& fullPath) const;
    // Counts a call and returns the fault it hits (None when none).
    FileError enter(SimCall call);
    // For a write or truncate under haltAfter: whether it fails, and how many of its
    // bytes a torn write stores first (a write at offset of size bytes).
    bool halted(uint64_t offset, size_t size, size_t& storeFirst);
    // Adds a change that succeeded to the kept ones, when they are kept.
    void kept(SimCall call, const std::string& path);

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Node>, std::less<>> files_;
    std::set<std::string, std::less<>> directories_;  // those made, by full path
    std::array<uint64_t, kCallKinds> calls_{};
    std::array<SimTrigger, kCallKinds> faults_{};
    std::array<FileError, kCallKinds> faultErrors_{};
    SimTrigger shortRead_;
    size_t shortReadBytes_ = 0;
    std::optional<uint64_t> writeRoom_;
    std::optional<uint64_t> writesBeforeHalt_;
    bool tearAtHalt_ = false;
    bool locksUnsupported_ = false;
    bool mandatoryLocks_ = false;
    SimLockRules lockRules_ = SimLockRules::Posix;
    uint64_t nextHolder_ = 1;
    bool keepChanges_ = false;
    std::vector<Change> changes_;
};

}  // namespace veskaro::platform
