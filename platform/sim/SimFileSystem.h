// A FileSystem on a SimDisk. Any number of them may share one disk; each plays a
// process of its own. Paths use '/'; relative ones live under "/sim/". A directory is
// there when it was made or a file lies under it; files need no directory made first.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/File.h"
#include "platform/sim/SimDisk.h"

namespace veskaro::platform {

class SimFileSystem final : public FileSystem {
public:
    explicit SimFileSystem(SimDisk& disk) : disk_(disk) {}

    std::unique_ptr<File> openExisting(std::string_view path, FileError& error) override;
    // The disk has no share modes: any open file can be opened for reading too.
    std::unique_ptr<File> openForReading(std::string_view path, FileError& error) override;
    // An existing path gives AccessDenied, as on the real file systems.
    std::unique_ptr<File> createNew(std::string_view path, FileError& error) override;
    // Counted as a Replace call, and as a change under SimDisk::haltAfter. Handles open
    // on the old target keep it, as on POSIX.
    bool replace(std::string_view source, std::string_view target, FileError& error) override;
    // Counted as a Replace call, and as a change under SimDisk::haltAfter. A directory
    // takes everything under it along.
    bool renameNew(std::string_view source, std::string_view target, FileError& error) override;
    // Neither counted nor made to fail. Handles open on the file keep it, as on POSIX.
    bool removeFile(std::string_view path, FileError& error) override;
    // True for any well-formed path; the directory lists empty until files come. Neither
    // counted nor made to fail.
    bool makeDirectory(std::string_view path, FileError& error) override;
    // Neither counted nor made to fail, as makeDirectory.
    std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                             FileError& error) override;
    // AccessDenied while anything lies under it. Neither counted nor made to fail.
    bool removeDirectory(std::string_view path, FileError& error) override;
    std::string fullPath(std::string_view path) override;
    bool isSeparator(char c) const override { return c == '/'; }

    SimDisk& disk() const { return disk_; }

private:
    std::unique_ptr<File> open(std::string_view path, bool writable, FileError& error);
    // With the disk's mutex held: whether a directory is at full (made, or a file or a
    // made directory lies under it), and the move of one with all under it.
    bool isDirectory(const std::string& full) const;
    bool renameDirectory(const std::string& from, const std::string& to, FileError& error);
    // The names in the directory at full, each with whether it is a directory; nullopt
    // when none is there.
    std::optional<std::map<std::string, bool>> namesIn(const std::string& full) const;

    SimDisk& disk_;
};

// Another process opens path on disk and locks the byte at offset, until the returned
// file is closed. Locks become Windows-like (a byte another handle holds cannot be read
// either). nullptr when the file cannot be opened or the byte is held already.
std::unique_ptr<File> holdByteAsAnotherProcess(SimDisk& disk, std::string_view path,
                                               uint64_t offset);

}  // namespace veskaro::platform
