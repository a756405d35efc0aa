// The simulated disk as a FileRig: two file systems on one disk play two processes.
#include "FileRig.h"
#include "platform/sim/SimFileSystem.h"

namespace veskaro::platform {

namespace {

class SimFileRig final : public FileRig {
public:
    SimFileRig(SimLockRules rules, bool mandatoryLocks) {
        disk_.setLockRules(rules);
        disk_.setMandatoryLocks(mandatoryLocks);
    }

    bool ready() const override { return true; }
    // Process 0 gets the first file system and any other number the second, so only two processes
    // can be told apart.
    FileSystem& files(int process) override { return process == 0 ? processA_ : processB_; }
    std::string path(const std::string& name) const override { return name; }
    bool exists(const std::string& name) const override { return disk_.exists(name); }
    bool holdsNoFile(const std::vector<std::string>& names) const override {
        for (const std::string& name : names) {
            if (disk_.exists(name)) return false;
        }
        return true;
    }
    bool isLocked(const std::string& name, uint64_t offset, uint64_t length) override {
        return disk_.isLocked(name, offset, length);
    }

private:
    // Declared before the two file systems: members are built in this order, and both are handed
    // the disk.
    SimDisk disk_;
    SimFileSystem processA_{disk_};
    SimFileSystem processB_{disk_};
};

}  // namespace

FileImpl simFileImpl(LockRules rules, bool mandatoryLocks) {
    // Any rule but Posix counts as Windows, in the name and in the rig alike.
    const bool posix = rules == LockRules::Posix;
    FileTraits traits;
    traits.lockRules = rules;
    traits.mandatoryLocks = mandatoryLocks;
    traits.lockPastTheLastByte = LockOutcome::Granted;
    std::string name = posix ? "sim_posix_locks" : "sim_windows_locks";
    if (mandatoryLocks) name += "_mandatory";
    // Both flags are captured by value because the factory runs after this call has returned. Each
    // run builds a new rig with its own disk, so no files or locks carry over from one rig to the
    // next.
    return {name, traits, [posix, mandatoryLocks] {
                return std::make_unique<SimFileRig>(
                    posix ? SimLockRules::Posix : SimLockRules::Windows, mandatoryLocks);
            }};
}

}  // namespace veskaro::platform
