// A file that passes every call on to another one: the test wrappers of files derive
// from it and override only the calls they watch.
#pragma once

#include <memory>

#include "platform/File.h"

namespace veskaro::test_support {

class ForwardingFile : public platform::File {
public:
    explicit ForwardingFile(std::unique_ptr<platform::File> inner) : inner_(std::move(inner)) {}

    int64_t readAt(uint64_t offset, void* data, size_t size) override {
        return inner_->readAt(offset, data, size);
    }
    bool writeAt(uint64_t offset, const void* data, size_t size) override {
        return inner_->writeAt(offset, data, size);
    }
    int64_t length() override { return inner_->length(); }
    bool truncate(uint64_t length) override { return inner_->truncate(length); }
    bool flush() override { return inner_->flush(); }
    platform::LockOutcome lock(uint64_t offset, uint64_t length) override {
        return inner_->lock(offset, length);
    }
    bool unlock(uint64_t offset, uint64_t length) override {
        return inner_->unlock(offset, length);
    }
    platform::FileError error() const override { return inner_->error(); }

protected:
    platform::File& inner() { return *inner_; }

private:
    std::unique_ptr<platform::File> inner_;
};

}  // namespace veskaro::test_support
