#include "transfer/WholeFile.h"

#include "platform/WholeFile.h"

namespace veskaro::transfer {

using platform::FileError;

std::optional<std::string> readWholeFile(platform::FileSystem& files, std::string_view cp936Path,
                                         FileError& error) {
    auto file = files.openForReading(cp936Path, error);
    if (!file) return std::nullopt;
    int64_t length = file->length();
    if (length < 0) {
        error = file->error();
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        int64_t got = file->readAt(done, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            error = file->error();
            return std::nullopt;
        }
        if (got == 0) break;  // the file shrank under us: keep what was there
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    error = FileError::None;
    return bytes;
}

bool writeWholeFile(platform::FileSystem& files, std::string_view cp936Path, std::string_view bytes,
                    FileError& error) {
    return platform::writeWholeFile(files, cp936Path, bytes, error);
}

std::string_view describeFileError(FileError error) {
    switch (error) {
        case FileError::None:
            return "no error";
        case FileError::NotFound:
            return "file not found";
        case FileError::BadPath:
            return "invalid path";
        case FileError::TooManyOpenFiles:
            return "too many open files";
        case FileError::AccessDenied:
            return "access denied";
        case FileError::HardwareFault:
            return "input/output error";
        case FileError::SharingViolation:
            return "sharing violation";
        case FileError::LockConflict:
            return "locked by another process";
        case FileError::DiskFull:
            return "disk full";
        case FileError::LockFailed:
            return "lock failed";
        case FileError::Exists:
            return "file exists";
        case FileError::Unknown:
            break;
    }
    return "unknown error";
}

}  // namespace veskaro::transfer
