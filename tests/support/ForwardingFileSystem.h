// A file system that passes every call on to another one: the test and bench wrappers of
// file systems derive from it and override only the calls they watch. The files it opens
// go through wrap(), where a wrapper puts its own file (a ForwardingFile) around them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/File.h"

namespace veskaro::test_support {

class ForwardingFileSystem : public platform::FileSystem {
public:
    explicit ForwardingFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    std::unique_ptr<platform::File> openExisting(std::string_view path,
                                                 platform::FileError& error) override {
        return opened(inner_.openExisting(path, error));
    }
    std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                   platform::FileError& error) override {
        return opened(inner_.openForReading(path, error));
    }
    std::unique_ptr<platform::File> createNew(std::string_view path,
                                              platform::FileError& error) override {
        return opened(inner_.createNew(path, error));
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
    std::optional<std::vector<platform::DirectoryEntry>> listDirectory(
        std::string_view path, platform::FileError& error) override {
        return inner_.listDirectory(path, error);
    }
    bool removeDirectory(std::string_view path, platform::FileError& error) override {
        return inner_.removeDirectory(path, error);
    }
    std::string fullPath(std::string_view path) override { return inner_.fullPath(path); }
    bool isSeparator(char c) const override { return inner_.isSeparator(c); }

protected:
    platform::FileSystem& inner() { return inner_; }

    // What an open gives back for a file the inner one opened (never null): the file
    // itself unless overridden.
    virtual std::unique_ptr<platform::File> wrap(std::unique_ptr<platform::File> file) {
        return file;
    }

private:
    std::unique_ptr<platform::File> opened(std::unique_ptr<platform::File> file) {
        return file ? wrap(std::move(file)) : nullptr;
    }

    platform::FileSystem& inner_;
};

}  // namespace veskaro::test_support
