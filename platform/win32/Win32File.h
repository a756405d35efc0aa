// A File over a Win32 handle opened for synchronous access. Byte locks are LockFile
// locks, which belong to the handle; Windows also refuses other handles' reads and
// writes of locked bytes (LockConflict).
#pragma once

#include "platform/win32/Win32Api.h"

#include <mutex>

#include "platform/File.h"

namespace veskaro::platform {

class Win32File final : public File {
public:
    // A handle opened for reading only is given writable false: its writes and
    // truncation fail with AccessDenied without asking the system, whose answer to
    // SetEndOfFile differs between Windows and Wine.
    explicit Win32File(HANDLE handle, bool writable = true)
        : handle_(handle), writable_(writable) {}
    ~Win32File() override;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    int64_t readAt(uint64_t offset, void* data, size_t size) override;
    bool writeAt(uint64_t offset, const void* data, size_t size) override;
    int64_t length() override;
    bool truncate(uint64_t length) override;
    bool flush() override;
    LockOutcome lock(uint64_t offset, uint64_t length) override;
    bool unlock(uint64_t offset, uint64_t length) override;
    FileError error() const override { return error_; }

private:
    bool fail(DWORD code);

    HANDLE handle_;
    bool writable_;
    std::mutex pointer_;  // the handle's file pointer, between its move and its use
    FileError error_ = FileError::None;
};

}  // namespace veskaro::platform
