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
        // The share went away: the network, the server, or a handle the system
        // invalidated when the connection dropped (the file must be opened again).
        case ERROR_BAD_NETPATH:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NET_RESP:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_NETNAME_DELETED:
        case ERROR_BAD_NET_NAME:
        case ERROR_SEM_TIMEOUT:
        case ERROR_VC_DISCONNECTED:
        case ERROR_FILE_INVALID:
        case ERROR_NO_NET_OR_BAD_PATH:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_HOST_UNREACHABLE:
        case ERROR_CONNECTION_ABORTED:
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
