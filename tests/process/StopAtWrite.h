// The native files of a process that is killed before its nth write (writes and
// truncates counted together), optionally after storing that write's bytes up to the
// first page boundary inside it, as a write cut short by the kill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace veskaro::process_tests {

class StopAtWrite final : public platform::FileSystem {
public:
    // stopAt 0 never stops: the files only count.
    StopAtWrite(platform::FileSystem& inner, uint64_t stopAt, bool torn)
        : inner_(inner), stopAt_(stopAt), torn_(torn) {}

    std::unique_ptr<platform::File> openExisting(std::string_view path,
                                                 platform::FileError& error) override;
    std::unique_ptr<platform::File> openForReading(std::string_view path,
                                                   platform::FileError& error) override;
    std::unique_ptr<platform::File> createNew(std::string_view path,
                                              platform::FileError& error) override;
    // Not counted: the tables never replace a file.
    bool replace(std::string_view source, std::string_view target,
                 platform::FileError& error) override {
        return inner_.replace(source, target, error);
    }
    // Not counted either: the tables never rename, remove or make directories.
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

    uint64_t writes() const { return writes_; }

    // Counts one write or truncate; at the stop, stores the torn part and kills the
    // process. Called by the files.
    void beforeChange(platform::File& file, uint64_t offset, const void* data, size_t size);

private:
    platform::FileSystem& inner_;
    uint64_t stopAt_;
    bool torn_;
    uint64_t writes_ = 0;
};

}  // namespace veskaro::process_tests
