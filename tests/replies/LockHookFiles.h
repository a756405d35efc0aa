// A file system over another that runs a test's hook just before each lock call of its
// files: the moment at which another process slips in between two steps of a sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/File.h"
#include "tests/support/ForwardingFile.h"
#include "tests/support/ForwardingFileSystem.h"

namespace veskaro::replies::testing {

class LockHookFiles final : public test_support::ForwardingFileSystem {
public:
    using Hook = std::function<void(uint64_t offset, uint64_t length)>;

    explicit LockHookFiles(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}

    // Runs before each lock call until replaced; none by default.
    void beforeLock(Hook hook) { hook_ = std::move(hook); }

private:
    class HookedFile final : public test_support::ForwardingFile {
    public:
        HookedFile(std::unique_ptr<platform::File> inner, const Hook& hook)
            : ForwardingFile(std::move(inner)), hook_(hook) {}
        platform::LockOutcome lock(uint64_t offset, uint64_t length) override {
            if (hook_) hook_(offset, length);
            return ForwardingFile::lock(offset, length);
        }

    private:
        const Hook& hook_;
    };

    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) override {
        return std::make_unique<HookedFile>(std::move(file), hook_);
    }

    Hook hook_;
};

}  // namespace veskaro::replies::testing
