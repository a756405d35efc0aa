// The native files of a process that is killed before its nth write (writes and
// truncates counted together), optionally after storing that write's bytes up to the
// first page boundary inside it, as a write cut short by the kill.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/File.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::process_tests {

// Only the writes and truncates of its files count: the tables never replace, rename or
// remove a file nor make a directory.
class StopAtWrite final : public test_support::ForwardingFileSystem {
public:
    // stopAt 0 never stops: the files only count.
    StopAtWrite(platform::FileSystem& inner, uint64_t stopAt, bool torn)
        : ForwardingFileSystem(inner), stopAt_(stopAt), torn_(torn) {}

    uint64_t writes() const { return writes_; }

    // Counts one write or truncate; at the stop, stores the torn part and kills the
    // process. Called by the files.
    void beforeChange(platform::File& file, uint64_t offset, const void* data, size_t size);

private:
    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) override;

    uint64_t stopAt_;
    bool torn_;
    uint64_t writes_ = 0;
};

}  // namespace veskaro::process_tests
