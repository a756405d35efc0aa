// The native file system of the POSIX build. Paths arrive as path text (CP936, with
// escapes for what CP936 lacks) and reach the kernel as UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/PathText.h"
#include "platform/SlashPath.h"
#include "platform/Utf8.h"
#include "platform/posix/PosixErrors.h"
#include "platform/posix/PosixFile.h"

namespace veskaro::platform {

namespace {

constexpr size_t kMaxPathCharacters = 260;

// The kernel's form of a path; nullopt when it has a NUL or is not path text.
std::optional<std::string> kernelPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    auto units = utf16FromPathText(path);
    if (!units) return std::nullopt;
    return utf8FromUtf16(*units);
}

// Calls call with the kernel's form of path; false with error set from errno when it
// fails (BadPath when path has none).
bool kernelCall(std::string_view path, FileError& error, int (*call)(const char*)) {
    auto native = kernelPath(path);
    if (!native) {
        error = FileError::BadPath;
        return false;
    }
    if (call(native->c_str()) != 0) {
        error = fileErrorFromErrno(errno);
        return false;
    }
    error = FileError::None;
    return true;
}

std::optional<std::string> currentDirectory() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::unique_ptr<File> adopt(int fd, FileError& error, bool writable = true) {
    if (fd < 0) {
        error = fileErrorFromErrno(errno);
        return nullptr;
    }
    error = FileError::None;
    return std::make_unique<PosixFile>(fd, writable);
}

// Devices, pipes and directories are not table files.
bool isRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// POSIX has no share modes: a file another process writes is open to reading anyway.
std::unique_ptr<File> openRegular(std::string_view path, int access, FileError& error) {
    auto native = kernelPath(path);
    if (!native) {
        error = FileError::BadPath;
        return nullptr;
    }
    int fd;
    do {
        fd = ::open(native->c_str(), access | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && !isRegularFile(fd)) {
        ::close(fd);
        error = FileError::AccessDenied;
        return nullptr;
    }
    return adopt(fd, error, access != O_RDONLY);
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> openExisting(std::string_view path, FileError& error) override {
        return openRegular(path, O_RDWR, error);
    }

    std::unique_ptr<File> openForReading(std::string_view path, FileError& error) override {
        return openRegular(path, O_RDONLY, error);
    }

    std::unique_ptr<File> createNew(std::string_view path, FileError& error) override {
        auto native = kernelPath(path);
        if (!native) {
            error = FileError::BadPath;
            return nullptr;
        }
        int fd;
        do {
            fd = ::open(native->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        return adopt(fd, error);
    }

    bool replace(std::string_view source, std::string_view target, FileError& error) override {
        auto from = kernelPath(source);
        auto to = kernelPath(target);
        if (!from || !to) {
            error = FileError::BadPath;
            return false;
        }
        if (::rename(from->c_str(), to->c_str()) != 0) {
            error = fileErrorFromErrno(errno);
            return false;
        }
        error = FileError::None;
        return true;
    }

    // A hard link takes the new name only when it is free; then the old name goes. A
    // directory has no hard links: an empty directory made under the new name claims it,
    // and the rename then puts the source in its place.
    bool renameNew(std::string_view source, std::string_view target, FileError& error) override {
        auto from = kernelPath(source);
        auto to = kernelPath(target);
        if (!from || !to) {
            error = FileError::BadPath;
            return false;
        }
        struct stat info {};
        if (::stat(from->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            if (::mkdir(to->c_str(), 0755) != 0) {
                error = errno == EEXIST ? FileError::Exists : fileErrorFromErrno(errno);
                return false;
            }
            if (::rename(from->c_str(), to->c_str()) != 0) {
                error = fileErrorFromErrno(errno);
                ::rmdir(to->c_str());
                return false;
            }
            error = FileError::None;
            return true;
        }
        if (::link(from->c_str(), to->c_str()) != 0) {
            error = errno == EEXIST ? FileError::Exists : fileErrorFromErrno(errno);
            return false;
        }
        ::unlink(from->c_str());
        error = FileError::None;
        return true;
    }

    bool removeFile(std::string_view path, FileError& error) override {
        return kernelCall(path, error, ::unlink);
    }

    bool makeDirectory(std::string_view path, FileError& error) override {
        auto native = kernelPath(path);
        if (!native) {
            error = FileError::BadPath;
            return false;
        }
        if (::mkdir(native->c_str(), 0755) != 0) {
            struct stat info {};
            const int made = errno;
            if (made == EEXIST && ::stat(native->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                error = FileError::None;
                return true;
            }
            error = fileErrorFromErrno(made);
            return false;
        }
        error = FileError::None;
        return true;
    }

    std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                             FileError& error) override {
        auto native = kernelPath(path);
        if (!native) {
            error = FileError::BadPath;
            return std::nullopt;
        }
        DIR* dir = ::opendir(native->c_str());
        if (dir == nullptr) {
            error = errno == ENOTDIR ? FileError::NotFound : fileErrorFromErrno(errno);
            return std::nullopt;
        }
        std::vector<DirectoryEntry> entries;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string inside = *native + "/" + name;
            struct stat info {};
            const bool directory = ::stat(inside.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            auto units = utf16FromUtf8(name);
            auto text = units ? pathTextFromUtf16(*units) : std::nullopt;
            // A name that is no UTF-8 cannot be named back to the kernel: it is left out.
            if (text) entries.push_back({*text, directory});
        }
        ::closedir(dir);
        error = FileError::None;
        return entries;
    }

    bool removeDirectory(std::string_view path, FileError& error) override {
        return kernelCall(path, error, ::rmdir);
    }

    // Lexical only: symbolic links are not resolved, as GetFullPathName does not either.
    std::string fullPath(std::string_view path) override {
        if (path.empty()) return "";
        auto native = kernelPath(path);
        if (!native) return "";
        if (native->front() != '/') {
            auto cwd = currentDirectory();
            if (!cwd) return "";
            *native = *cwd + "/" + *native;
        }
        // Counted in UTF-16 units, as Windows counts a path's characters.
        auto units = utf16FromUtf8(normaliseSlashPath(*native));
        if (!units || units->size() > kMaxPathCharacters) return "";
        return pathTextFromUtf16(*units).value_or(std::string());
    }

    bool isSeparator(char c) const override { return c == '/'; }
};

}  // namespace

FileSystem& nativeFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace veskaro::platform
