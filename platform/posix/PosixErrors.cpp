#include "platform/posix/PosixErrors.h"

#include <cerrno>

namespace veskaro::platform {

FileError fileErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return FileError::None;
        case ENOENT:
        case ENOTDIR:
            return FileError::NotFound;
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return FileError::BadPath;
        case EMFILE:
        case ENFILE:
            return FileError::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:  // Windows also answers "access denied" for a directory
        case EEXIST:  // as CREATE_NEW does on an existing file
            return FileError::AccessDenied;
        case EIO:
        case ESTALE:  // a network file system's handle the server no longer knows
            return FileError::HardwareFault;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileError::DiskFull;
        default:
            return FileError::Unknown;
    }
}

}  // namespace veskaro::platform
