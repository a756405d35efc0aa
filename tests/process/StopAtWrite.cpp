#include "tests/process/StopAtWrite.h"

#include <signal.h>

#include <algorithm>

namespace veskaro::process_tests {

namespace {

constexpr uint64_t kPageBytes = 4096;

class StoppingFile final : public platform::File {
public:
    StoppingFile(std::unique_ptr<platform::File> inner, StopAtWrite& owner)
        : inner_(std::move(inner)), owner_(owner) {}

    int64_t readAt(uint64_t offset, void* data, size_t size) override {
        return inner_->readAt(offset, data, size);
    }
    bool writeAt(uint64_t offset, const void* data, size_t size) override {
        owner_.beforeChange(*inner_, offset, data, size);
        return inner_->writeAt(offset, data, size);
    }
    int64_t length() override { return inner_->length(); }
    bool truncate(uint64_t length) override {
        owner_.beforeChange(*inner_, 0, nullptr, 0);
        return inner_->truncate(length);
    }
    platform::LockOutcome lock(uint64_t offset, uint64_t length) override {
        return inner_->lock(offset, length);
    }
    bool unlock(uint64_t offset, uint64_t length) override {
        return inner_->unlock(offset, length);
    }
    platform::FileError error() const override { return inner_->error(); }

private:
    std::unique_ptr<platform::File> inner_;
    StopAtWrite& owner_;
};

}  // namespace

std::unique_ptr<platform::File> StopAtWrite::openExisting(std::string_view path,
                                                          platform::FileError& error) {
    auto file = inner_.openExisting(path, error);
    return file ? std::make_unique<StoppingFile>(std::move(file), *this) : nullptr;
}

std::unique_ptr<platform::File> StopAtWrite::createNew(std::string_view path,
                                                       platform::FileError& error) {
    auto file = inner_.createNew(path, error);
    return file ? std::make_unique<StoppingFile>(std::move(file), *this) : nullptr;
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
