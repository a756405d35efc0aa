// A file system over another that runs a test's hook just before each lock call of its
// files: the moment at which another process slips in between two steps of a sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/File.h"
#include "tests/support/ForwardingFile.h"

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
    std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                   platform::FileError& error) override {
        return wrap(inner_.openForReading(path, error));
    }
    std::unique_ptr<platform::File> createNew(std::string_view path,
                                              platform::FileError& error) override {
        return wrap(inner_.createNew(path, error));
    }
    bool replace(std::string_view source, std::string_view target,
                 platform::FileError& error) override {
        return inner_.replace(source, target, error);
    }
    bool renameNew(std::string_view source, std::string_view target,
                   platform::FileError& error) override {
        return inner_.renameNew(source, target, error);
    }
    bool removeFile(std::string_view path, platform::FileError& error) override {
        return inner_.removeFile(path, error);
    }
    bool makeDirectory(std::string_view path, platform::FileError& error) override {
        return inner_.makeDirectory(path, error);
    }
    std::string fullPath(std::string_view path) override { return inner_.fullPath(path); }
    bool isSeparator(char c) const override { return inner_.isSeparator(c); }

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

    std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) {
        if (!file) return nullptr;
        return std::make_unique<HookedFile>(std::move(file), hook_);
    }

    platform::FileSystem& inner_;
    Hook hook_;
};

}  // namespace veskaro::replies::testing
