// The native file system of the Windows build. Paths arrive as path text (CP936, with
// escapes for what CP936 lacks) and reach the W APIs as UTF-16, whatever the system's
// ANSI code page is.
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/PathText.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Text.h"

namespace veskaro::platform {

namespace {

constexpr size_t kMaxPathCharacters = MAX_PATH;

// The UTF-16 form of a path; nullopt when it has a NUL or is not path text.
std::optional<std::wstring> widePath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    auto units = utf16FromPathText(path);
    if (!units) return std::nullopt;
    return std::wstring(units->begin(), units->end());
}

// Calls call with the UTF-16 form of path; false with error set from the system's when it
// fails (BadPath when path has none).
bool wideCall(std::string_view path, FileError& error, BOOL(WINAPI* call)(LPCWSTR)) {
    auto wide = widePath(path);
    if (!wide) {
        error = FileError::BadPath;
        return false;
    }
    if (!call(wide->c_str())) {
        error = fileErrorFromWin32(GetLastError());
        return false;
    }
    error = FileError::None;
    return true;
}

// Shared for reading and writing whatever the access: the tables are shared, and a file
// read only must not refuse, or be refused by, a program that writes it.
std::unique_ptr<File> openFile(std::string_view path, DWORD access, DWORD disposition,
                               FileError& error) {
    auto wide = widePath(path);
    if (!wide) {
        error = FileError::BadPath;
        return nullptr;
    }
    HANDLE handle = CreateFileW(wide->c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = fileErrorFromWin32(GetLastError());
        return nullptr;
    }
    // Names like "CON" or "\\.\COM1" open devices; those are not table files.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        error = FileError::AccessDenied;
        return nullptr;
    }
    error = FileError::None;
    return std::make_unique<Win32File>(handle, (access & GENERIC_WRITE) != 0);
}

class Win32FileSystem final : public FileSystem {
public:
    std::unique_ptr<File> openExisting(std::string_view path, FileError& error) override {
        return openFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    }

    std::unique_ptr<File> openForReading(std::string_view path, FileError& error) override {
        return openFile(path, GENERIC_READ, OPEN_EXISTING, error);
    }

    std::unique_ptr<File> createNew(std::string_view path, FileError& error) override {
        return openFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, error);
    }

    bool replace(std::string_view source, std::string_view target, FileError& error) override {
        auto from = widePath(source);
        auto to = widePath(target);
        if (!from || !to) {
            error = FileError::BadPath;
            return false;
        }
        if (!MoveFileExW(from->c_str(), to->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = fileErrorFromWin32(GetLastError());
            return false;
        }
        error = FileError::None;
        return true;
    }

    bool renameNew(std::string_view source, std::string_view target, FileError& error) override {
        auto from = widePath(source);
        auto to = widePath(target);
        if (!from || !to) {
            error = FileError::BadPath;
            return false;
        }
        // Without MOVEFILE_REPLACE_EXISTING the move fails on a name that is taken.
        if (!MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = GetLastError();
            error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                        ? FileError::Exists
                        : fileErrorFromWin32(code);
            return false;
        }
        error = FileError::None;
        return true;
    }

    bool removeFile(std::string_view path, FileError& error) override {
        return wideCall(path, error, DeleteFileW);
    }

    bool makeDirectory(std::string_view path, FileError& error) override {
        auto wide = widePath(path);
        if (!wide) {
            error = FileError::BadPath;
            return false;
        }
        if (!CreateDirectoryW(wide->c_str(), nullptr)) {
            const DWORD code = GetLastError();
            const DWORD attributes = GetFileAttributesW(wide->c_str());
            if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                error = FileError::None;
                return true;
            }
            error = fileErrorFromWin32(code);
            return false;
        }
        error = FileError::None;
        return true;
    }

    std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path,
                                                             FileError& error) override {
        auto wide = widePath(path);
        if (!wide) {
            error = FileError::BadPath;
            return std::nullopt;
        }
        const DWORD attributes = GetFileAttributesW(wide->c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            error = attributes == INVALID_FILE_ATTRIBUTES ? fileErrorFromWin32(GetLastError())
                                                          : FileError::NotFound;
            return std::nullopt;
        }
        std::wstring pattern = *wide;
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
        pattern += L'*';
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        std::vector<DirectoryEntry> entries;
        if (search == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_NOT_FOUND) {
                error = FileError::None;
                return entries;
            }
            error = fileErrorFromWin32(code);
            return std::nullopt;
        }
        do {
            const std::wstring_view name(found.cFileName);
            if (name == L"." || name == L"..") continue;
            auto text = pathTextFromUtf16(std::u16string(name.begin(), name.end()));
            if (text) {
                entries.push_back(
                    {*text, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
            }
        } while (FindNextFileW(search, &found));
        const DWORD code = GetLastError();
        FindClose(search);
        if (code != ERROR_NO_MORE_FILES) {
            error = fileErrorFromWin32(code);
            return std::nullopt;
        }
        error = FileError::None;
        return entries;
    }

    bool removeDirectory(std::string_view path, FileError& error) override {
        return wideCall(path, error, RemoveDirectoryW);
    }

    std::string fullPath(std::string_view path) override {
        if (path.empty()) return "";
        auto wide = widePath(path);
        if (!wide) return "";
        DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
        if (needed == 0) return "";
        std::vector<wchar_t> buffer(needed);
        DWORD written = GetFullPathNameW(wide->c_str(), needed, buffer.data(), nullptr);
        if (written == 0 || written >= needed || written > kMaxPathCharacters) return "";
        return pathTextFromUtf16(std::u16string(buffer.data(), buffer.data() + written))
            .value_or(std::string());
    }

    bool isSeparator(char c) const override { return c == '\\' || c == '/'; }
};

}  // namespace

FileSystem& nativeFileSystem() {
    static Win32FileSystem fileSystem;
    return fileSystem;
}

}  // namespace veskaro::platform
