// The file seam of the table layer: one open file with positioned reads and writes,
// truncation and non-blocking byte-range locks. Paths are CP936 text; each file system
// converts them at its own edge.
//
// Threads: a file system may be used from any thread. One open file may be shared between
// threads that take turns (the tables' turn does); its implementations keep their own
// position state safe (Win32File moves its pointer under a mutex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskaro::platform {

// What a failed call ran into, in the terms the table layer reports.
enum class FileError {
    None,
    NotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    HardwareFault,
    SharingViolation,
    LockConflict,
    DiskFull,
    LockFailed,
    Exists,  // renameNew only: the target is there already
    Unknown,
};

enum class LockOutcome {
    Granted,
    Refused,      // another open of the file holds an overlapping lock
    Failed,       // the lock call failed for another reason (see error())
    Unsupported,  // the platform has no byte locks; callers count this as granted
};

class File {
public:
    virtual ~File() = default;

    // Reads up to size bytes at offset. Returns the number read, fewer only at the end
    // of the file, or -1 with error() set.
    virtual int64_t readAt(uint64_t offset, void* data, size_t size) = 0;
    // Writes all size bytes at offset, growing the file when needed.
    virtual bool writeAt(uint64_t offset, const void* data, size_t size) = 0;
    // Current length in bytes, or -1 with error() set.
    virtual int64_t length() = 0;
    // Cuts (or extends with zeros) the file to exactly length bytes.
    virtual bool truncate(uint64_t length) = 0;
    // Has the system write what was written to this file through to the disk before it
    // returns (fsync, FlushFileBuffers), so that a power cut after it leaves those bytes
    // there: a new file is flushed before it is renamed into place, or the rename may
    // reach the disk before its bytes do. AccessDenied on a file opened for reading only.
    virtual bool flush() = 0;
    // Exclusive, non-blocking lock of [offset, offset + length). Locks belong to this
    // open file: a second open of the same file, in this process or another, is refused.
    virtual LockOutcome lock(uint64_t offset, uint64_t length) = 0;
    virtual bool unlock(uint64_t offset, uint64_t length) = 0;
    // The reason of the latest failed call on this file.
    virtual FileError error() const = 0;
};

// One entry of a directory: a file's or a directory's name (path text).
struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading and writing, shared with other processes for
    // reading and writing. Never creates a file. Null with error set on failure.
    virtual std::unique_ptr<File> openExisting(std::string_view path, FileError& error) = 0;
    // Opens an existing file for reading only, shared with other processes for reading
    // and writing, so that a file another program holds open for writing (a spreadsheet
    // program its workbook) can still be read. Its writes and truncation fail with
    // AccessDenied; it is not for locks. Never creates a file.
    virtual std::unique_ptr<File> openForReading(std::string_view path, FileError& error) = 0;
    // Creates a new empty file for reading and writing; fails when the path exists.
    virtual std::unique_ptr<File> createNew(std::string_view path, FileError& error) = 0;
    // Puts the file at source in place of target in one step, target replaced when it
    // exists: whoever opens target next finds the old file or the new one whole, never
    // neither. Neither may be open (Windows refuses a file in use). On Win32 the move is
    // written through to the disk before it returns.
    virtual bool replace(std::string_view source, std::string_view target, FileError& error) = 0;
    // Gives the file or directory at source the name target in one step, never replacing
    // a file or a directory: false with Exists when target is there, so that two writers
    // never take one name. Source may not be open (nor, for a directory, a file in it);
    // a directory keeps to its disk.
    virtual bool renameNew(std::string_view source, std::string_view target, FileError& error) = 0;
    // Removes the file at path; open handles may keep it until they close (POSIX).
    virtual bool removeFile(std::string_view path, FileError& error) = 0;
    // Makes the directory at path, whose parent must exist; true when it is there
    // afterwards, made now or before.
    virtual bool makeDirectory(std::string_view path, FileError& error) = 0;
    // The entries of the directory at path, "." and ".." left out, in no set order.
    // nullopt with error set: NotFound when no directory is there.
    virtual std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                                     FileError& error) = 0;
    // Removes the directory at path, which must be empty.
    virtual bool removeDirectory(std::string_view path, FileError& error) = 0;
    // The absolute, normalised form of path (at most 260 characters), or "" when the
    // path is malformed or too long.
    virtual std::string fullPath(std::string_view path) = 0;
    // Whether c separates directories in a path ('\\' and '/' on Windows, '/' elsewhere).
    virtual bool isSeparator(char c) const = 0;
};

// The file system of the platform the program runs on.
FileSystem& nativeFileSystem();

// The separator the program puts between a directory and a file name.
#ifdef _WIN32
inline constexpr const char* kDirectorySeparator = "\\";
#else
inline constexpr const char* kDirectorySeparator = "/";
#endif

}  // namespace veskaro::platform
