#include "tests/process/StopAtWrite.h"

#include <signal.h>

#include <algorithm>

#include "tests/support/ForwardingFile.h"

namespace veskaro::process_tests {

namespace {

constexpr uint64_t kPageBytes = 4096;

class StoppingFile final : public test_support::ForwardingFile {
public:
    StoppingFile(std::unique_ptr<platform::File> inner, StopAtWrite& owner)
        : ForwardingFile(std::move(inner)), owner_(owner) {}

    bool writeAt(uint64_t offset, const void* data, size_t size) override {
        owner_.beforeChange(inner(), offset, data, size);
        return ForwardingFile::writeAt(offset, data, size);
    }
    bool truncate(uint64_t length) override {
        owner_.beforeChange(inner(), 0, nullptr, 0);
        return ForwardingFile::truncate(length);
    }

private:
    StopAtWrite& owner_;
};

}  // namespace

std::unique_ptr<platform::File> StopAtWrite::wrap(std::unique_ptr<platform::File> file) {
    return std::make_unique<StoppingFile>(std::move(file), *this);
}

void StopAtWrite::beforeChange(platform::File& file, uint64_t offset, const void* data,
                               size_t size) {
    if (++writes_ != stopAt_) return;
    if (torn_ && data) {
        const uint64_t boundary = (offset / kPageBytes + 1) * kPageBytes;
        file.writeAt(offset, data, size_t(std::min<uint64_t>(size, boundary - offset)));
    }
    ::raise(SIGKILL);
}

}  // namespace veskaro::process_tests
