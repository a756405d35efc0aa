// A file system over another that plays the connection to a shared folder: drop()
// invalidates every file opened so far, as Windows does with the handles of a dropped
// connection, so that each of their calls fails with HardwareFault from then on, while
// files opened afterwards work (the connection is back) unless the disk's own faults or
// files say otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.h"
#include "tests/support/ForwardingFile.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::replies::testing {

class ShareFiles final : public test_support::ForwardingFileSystem {
public:
    explicit ShareFiles(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}

    void drop() { ++connection_; }

private:
    class ShareFile final : public test_support::ForwardingFile {
    public:
        ShareFile(std::unique_ptr<platform::File> inner, const uint64_t& connection)
            : ForwardingFile(std::move(inner)), connection_(connection), openedOn_(connection) {}

        int64_t readAt(uint64_t offset, void* data, size_t size) override {
            return dead() ? -1 : ForwardingFile::readAt(offset, data, size);
        }
        bool writeAt(uint64_t offset, const void* data, size_t size) override {
            return !dead() && ForwardingFile::writeAt(offset, data, size);
        }
        int64_t length() override { return dead() ? -1 : ForwardingFile::length(); }
        bool truncate(uint64_t length) override {
            return !dead() && ForwardingFile::truncate(length);
        }
        platform::LockOutcome lock(uint64_t offset, uint64_t length) override {
            return dead() ? platform::LockOutcome::Failed : ForwardingFile::lock(offset, length);
        }
        bool unlock(uint64_t offset, uint64_t length) override {
            return !dead() && ForwardingFile::unlock(offset, length);
        }
        bool flush() override { return !dead() && ForwardingFile::flush(); }
        platform::FileError error() const override {
            return connection_ != openedOn_ ? platform::FileError::HardwareFault
                                            : ForwardingFile::error();
        }

    private:
        bool dead() const { return connection_ != openedOn_; }

        const uint64_t& connection_;
        const uint64_t openedOn_;
    };

    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) override {
        return std::make_unique<ShareFile>(std::move(file), connection_);
    }

    uint64_t connection_ = 0;
};

}  // namespace veskaro::replies::testing
