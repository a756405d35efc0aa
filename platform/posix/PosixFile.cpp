#include "platform/posix/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/posix/PosixErrors.h"

namespace veskaro::platform {

namespace {

// Offsets travel as off_t; anything past this is beyond any file.
constexpr uint64_t kMaxOffset = INT64_MAX;
// One pread/pwrite moves at most this much, well inside ssize_t.
constexpr size_t kMaxChunk = size_t{1} << 30;

bool rangeFits(uint64_t offset, uint64_t size) {
    return offset <= kMaxOffset && size <= kMaxOffset - offset;
}

// Sets or clears an open-file-description lock without waiting. Returns 0 or the errno.
int setLock(int fd, short type, uint64_t offset, uint64_t length) {
#ifdef F_OFD_SETLK
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    range.l_pid = 0;  // OFD locks require it
    while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
#else
    return EINVAL;  // reported as Unsupported
#endif
}

}  // namespace

PosixFile::~PosixFile() { ::close(fd_); }

bool PosixFile::fail(int err) {
    error_ = fileErrorFromErrno(err);
    return false;
}

// Loops because pread may return less than asked before the end of the file (a signal).
int64_t PosixFile::readAt(uint64_t offset, void* data, size_t size) {
    if (offset > kMaxOffset) return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, kMaxOffset - offset));
    auto* bytes = static_cast<unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd_, bytes + done, std::min(size - done, kMaxChunk),
                              static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

// A short write (a signal, a nearly full disk) is continued until all is written or
// the system reports why not.
bool PosixFile::writeAt(uint64_t offset, const void* data, size_t size) {
    if (!writable_) return fail(EACCES);
    if (!rangeFits(offset, size)) return fail(EFBIG);
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t put = ::pwrite(fd_, bytes + done, std::min(size - done, kMaxChunk),
                               static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (put == 0) return fail(ENOSPC);  // no progress and no reason: treat as full
        done += static_cast<size_t>(put);
    }
    return true;
}

int64_t PosixFile::length() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        fail(errno);
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool PosixFile::truncate(uint64_t length) {
    if (!writable_) return fail(EACCES);
    if (length > kMaxOffset) return fail(EFBIG);
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return fail(errno);
    }
    return true;
}

bool PosixFile::flush() {
    if (!writable_) return fail(EACCES);
    while (::fsync(fd_) != 0) {
        if (errno != EINTR) return fail(errno);
    }
    return true;
}

// An empty range locks nothing; POSIX would read a zero length as "to the end".
LockOutcome PosixFile::lock(uint64_t offset, uint64_t length) {
    if (length == 0) return LockOutcome::Granted;
    if (!rangeFits(offset, length)) {
        error_ = FileError::LockFailed;
        return LockOutcome::Failed;
    }
    int err = setLock(fd_, F_WRLCK, offset, length);
    if (err == 0) return LockOutcome::Granted;
    if (err == EAGAIN || err == EACCES) {
        error_ = FileError::LockConflict;
        return LockOutcome::Refused;
    }
    if (err == EINVAL) return LockOutcome::Unsupported;  // no OFD locks on this system
    // A file whose device went away (a stale network handle) says so, as a read would.
    error_ = fileErrorFromErrno(err) == FileError::HardwareFault ? FileError::HardwareFault
                                                                 : FileError::LockFailed;
    return LockOutcome::Failed;
}

bool PosixFile::unlock(uint64_t offset, uint64_t length) {
    if (length == 0) return true;
    if (!rangeFits(offset, length)) {
        error_ = FileError::LockFailed;
        return false;
    }
    int err = setLock(fd_, F_UNLCK, offset, length);
    if (err == 0 || err == EINVAL) return true;  // EINVAL: lock() could not lock either
    error_ = FileError::LockFailed;
    return false;
}

}  // namespace veskaro::platform
