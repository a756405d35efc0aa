// A File over a POSIX descriptor. Locks are open-file-description locks, which belong
// to this open file like Windows byte locks do, so a second open in the same process
// is refused too.
#pragma once

#include "platform/File.h"

namespace veskaro::platform {

class PosixFile final : public File {
public:
    // A file opened read-only is given writable false: its writes and truncation fail
    // with AccessDenied, as they do on Windows.
    explicit PosixFile(int fd, bool writable = true) : fd_(fd), writable_(writable) {}
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    int64_t readAt(uint64_t offset, void* data, size_t size) override;
    bool writeAt(uint64_t offset, const void* data, size_t size) override;
    int64_t length() override;
    bool truncate(uint64_t length) override;
    bool flush() override;
    LockOutcome lock(uint64_t offset, uint64_t length) override;
    bool unlock(uint64_t offset, uint64_t length) override;
    FileError error() const override { return error_; }

private:
    bool fail(int err);

    int fd_;
    bool writable_;
    FileError error_ = FileError::None;
};

}  // namespace veskaro::platform
