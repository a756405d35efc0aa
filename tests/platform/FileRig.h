// The implementations of File that FileContractTest and FileLockContractTest run on, each
// as a fresh place to make files in (a FileRig) and what legitimately differs between
// them (FileTraits).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/File.h"

namespace veskaro::platform {

// Which column of LockRuleCases a file follows.
enum class LockRules { Posix, Windows };

struct FileTraits {
    LockRules lockRules = LockRules::Posix;
    // Whether another handle's reads and writes of locked bytes fail with LockConflict
    // (Windows); POSIX, Wine and the simulated disk by default let them through.
    bool mandatoryLocks = false;
    // Whether a name that is not CP936 text is refused with BadPath; the simulated disk
    // keeps the bytes of a name as they are.
    bool refusesNonCp936Names = false;
    // What lock(UINT64_MAX - 1, 10) answers where that is known: the simulated disk clips
    // the range, POSIX refuses it. Whatever it answers, it never wraps round to byte 0.
    std::optional<LockOutcome> lockPastTheLastByte;
};

class FileRig {
public:
    virtual ~FileRig() = default;
    // False when the rig could not be set up (no temporary directory).
    virtual bool ready() const = 0;
    // The file system of process 0 or 1. On the simulated disk they are two file systems
    // on one disk; a native pair is the one file system of this process.
    virtual FileSystem& files(int process) = 0;
    // The path of a file of this name in the rig.
    virtual std::string path(const std::string& name) const = 0;
    virtual bool exists(const std::string& name) const = 0;
    // Whether no file has been made in the rig. The simulated disk has no listing: there
    // it is whether none of the given names exists.
    virtual bool holdsNoFile(const std::vector<std::string>& names) const = 0;
    // Whether another open of the file holds a lock on a byte of [offset, offset + length).
    virtual bool isLocked(const std::string& name, uint64_t offset, uint64_t length) = 0;
};

struct FileImpl {
    std::string name;  // for the test names: letters, digits and '_' only
    FileTraits traits;
    std::function<std::unique_ptr<FileRig>()> makeRig;
};

inline void PrintTo(const FileImpl& impl, std::ostream* out) { *out << impl.name; }

// The platform's own files on a temporary directory.
FileImpl nativeFileImpl();
// The simulated disk under the given lock rules, and with mandatory locks
// (SimDisk::setMandatoryLocks) as the table suites' other process makes them.
FileImpl simFileImpl(LockRules rules, bool mandatoryLocks = false);

// Every implementation this build can run on.
const std::vector<FileImpl>& fileImpls();

}  // namespace veskaro::platform
