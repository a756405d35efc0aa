// One open handle on a file of a SimDisk. The handle owns its locks; closing it
// releases them.
#pragma once

#include <memory>
#include <string>

#include "platform/File.h"
#include "platform/sim/SimDisk.h"

namespace veskaro::platform {

class SimFile final : public File {
public:
    // A handle opened for reading only is given writable false: its writes, truncation
    // and flushes fail with AccessDenied. path is the full path it was opened at, as
    // the disk's kept changes name it.
    SimFile(SimDisk& disk, std::shared_ptr<SimDisk::Node> node, uint64_t holder, std::string path,
            bool writable = true)
        : disk_(disk),
          node_(std::move(node)),
          holder_(holder),
          path_(std::move(path)),
          writable_(writable) {}
    ~SimFile() override;
    SimFile(const SimFile&) = delete;
    SimFile& operator=(const SimFile&) = delete;

    int64_t readAt(uint64_t offset, void* data, size_t size) override;
    bool writeAt(uint64_t offset, const void* data, size_t size) override;
    int64_t length() override;
    bool truncate(uint64_t length) override;
    bool flush() override;
    LockOutcome lock(uint64_t offset, uint64_t length) override;
    bool unlock(uint64_t offset, uint64_t length) override;
    FileError error() const override;

private:
    bool blockedByLock(uint64_t offset, uint64_t size) const;
    // Counts a call that changes the file and whether it may: not when an injected fault
    // hits it or the handle reads only (error_ then says which).
    bool mayChange(SimCall call);

    SimDisk& disk_;
    std::shared_ptr<SimDisk::Node> node_;
    uint64_t holder_;
    std::string path_;
    bool writable_;
    FileError error_ = FileError::None;
};

}  // namespace veskaro::platform
