// A file system over another that runs a test's hook just before each lock call of its
// files: the moment at which another process slips in between two steps of a sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/File.h"

namespace veskaro::replies::testing {

class LockHookFiles final : public platform::FileSystem {
public:
    using Hook = std::function<void(uint64_t offset, uint64_t length)>;

    explicit LockHookFiles(platform::FileSystem& inner) : inner_(inner) {}

    // Runs before each lock call until replaced; none by default.
    void beforeLock(Hook hook) { hook_ = std::move(hook); }

    std::unique_ptr<platform::File> openExisting(std::string_view path,
                                                 platform::FileError& error) override {
        return wrap(inner_.openExisting(path, error));
    }
    std::unique_ptr<platform::File> createNew(std::string_view path,
                                              platform::FileError& error) override {
        return wrap(inner_.createNew(path, error));
    }
    std::string fullPath(std::string_view path) override { return inner_.fullPath(path); }
    bool isSeparator(char c) const override { return inner_.isSeparator(c); }

private:
    class HookedFile final : public platform::File {
    public:
        HookedFile(std::unique_ptr<platform::File> inner, const Hook& hook)
            : inner_(std::move(inner)), hook_(hook) {}
        int64_t readAt(uint64_t offset, void* data, size_t size) override {
            return inner_->readAt(offset, data, size);
        }
        bool writeAt(uint64_t offset, const void* data, size_t size) override {
            return inner_->writeAt(offset, data, size);
        }
        int64_t length() override { return inner_->length(); }
        bool truncate(uint64_t length) override { return inner_->truncate(length); }
        platform::LockOutcome lock(uint64_t offset, uint64_t length) override {
            if (hook_) hook_(offset, length);
            return inner_->lock(offset, length);
        }
        bool unlock(uint64_t offset, uint64_t length) override {
            return inner_->unlock(offset, length);
        }
        platform::FileError error() const override { return inner_->error(); }

    private:
        std::unique_ptr<platform::File> inner_;
        const Hook& hook_;
    };

    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) {
        if (!file) return nullptr;
        return std::make_unique<HookedFile>(std::move(file), hook_);
    }

    platform::FileSystem& inner_;
    Hook hook_;
};

}  // namespace veskaro::replies::testing
