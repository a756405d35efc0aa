#include "platform/win32/Win32Errors.h"

namespace veskaro::platform {

FileError fileErrorFromWin32(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS:
            return FileError::None;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return FileError::NotFound;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return FileError::BadPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileError::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:  // CREATE_NEW on an existing file
        case ERROR_ALREADY_EXISTS:
            return FileError::AccessDenied;
        case ERROR_CRC:
        case ERROR_IO_DEVICE:
        case ERROR_GEN_FAILURE:
            return FileError::HardwareFault;
        case ERROR_SHARING_VIOLATION:
            return FileError::SharingViolation;
        case ERROR_LOCK_VIOLATION:
            return FileError::LockConflict;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileError::DiskFull;
        default:
            return FileError::Unknown;
    }
}

}  // namespace veskaro::platform
