#include "platform/win32/Win32File.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/Win32Errors.h"

namespace veskaro::platform {

namespace {

// Offsets travel as LARGE_INTEGER; anything past this is beyond any file.
constexpr uint64_t kMaxOffset = INT64_MAX;
// One ReadFile/WriteFile moves at most this much, well inside a DWORD.
constexpr size_t kMaxChunk = size_t{1} << 30;

bool rangeFits(uint64_t offset, uint64_t size) {
    return offset <= kMaxOffset && size <= kMaxOffset - offset;
}

bool moveTo(HANDLE handle, uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) != 0;
}

bool isUnsupported(DWORD code) {
    return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
}

}  // namespace

Win32File::~Win32File() { CloseHandle(handle_); }

bool Win32File::fail(DWORD code) {
    error_ = fileErrorFromWin32(code);
    return false;
}

// Reads and writes move the file pointer and then read or write there, rather than give
// ReadFile and WriteFile an OVERLAPPED position: Wine answers a call with an OVERLAPPED
// through a round trip to its server (about 20 us, ten times the pair), and a table walk
// makes hundreds of them. The pointer is this object's, so the pair runs under its mutex.
int64_t Win32File::readAt(uint64_t offset, void* data, size_t size) {
    if (offset > kMaxOffset) return 0;
    size = static_cast<size_t>(std::min<uint64_t>(size, kMaxOffset - offset));
    auto* bytes = static_cast<unsigned char*>(data);
    std::lock_guard<std::mutex> hold(pointer_);
    if (!moveTo(handle_, offset)) {
        fail(GetLastError());
        return -1;
    }
    size_t done = 0;
    while (done < size) {
        DWORD got = 0;
        DWORD chunk = static_cast<DWORD>(std::min(size - done, kMaxChunk));
        if (!ReadFile(handle_, bytes + done, chunk, &got, nullptr)) {
            DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF) break;
            fail(code);
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return static_cast<int64_t>(done);
}

bool Win32File::writeAt(uint64_t offset, const void* data, size_t size) {
    if (!writable_) return fail(ERROR_ACCESS_DENIED);
    if (!rangeFits(offset, size)) return fail(ERROR_DISK_FULL);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::lock_guard<std::mutex> hold(pointer_);
    if (!moveTo(handle_, offset)) return fail(GetLastError());
    size_t done = 0;
    while (done < size) {
        DWORD put = 0;
        DWORD chunk = static_cast<DWORD>(std::min(size - done, kMaxChunk));
        if (!WriteFile(handle_, bytes + done, chunk, &put, nullptr)) {
            return fail(GetLastError());
        }
        if (put == 0) return fail(ERROR_DISK_FULL);  // no progress and no reason
        done += put;
    }
    return true;
}

int64_t Win32File::length() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) {
        fail(GetLastError());
        return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
}

bool Win32File::truncate(uint64_t length) {
    if (!writable_) return fail(ERROR_ACCESS_DENIED);
    if (length > kMaxOffset) return fail(ERROR_DISK_FULL);
    std::lock_guard<std::mutex> hold(pointer_);
    if (!moveTo(handle_, length) || !SetEndOfFile(handle_)) {
        return fail(GetLastError());
    }
    return true;
}

// Windows refuses FlushFileBuffers on a handle without write access; it is refused here
// first, as writes are.
bool Win32File::flush() {
    if (!writable_) return fail(ERROR_ACCESS_DENIED);
    if (!FlushFileBuffers(handle_)) return fail(GetLastError());
    return true;
}

// An empty range locks nothing, as on POSIX.
LockOutcome Win32File::lock(uint64_t offset, uint64_t length) {
    if (length == 0) return LockOutcome::Granted;
    if (LockFile(handle_, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32),
                 static_cast<DWORD>(length), static_cast<DWORD>(length >> 32))) {
        return LockOutcome::Granted;
    }
    DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION) {
        error_ = FileError::LockConflict;
        return LockOutcome::Refused;
    }
    if (isUnsupported(code)) return LockOutcome::Unsupported;
    // A handle of a dropped share, which the system invalidated, says so, as a read would.
    error_ = fileErrorFromWin32(code) == FileError::HardwareFault ? FileError::HardwareFault
                                                                  : FileError::LockFailed;
    return LockOutcome::Failed;
}

// Windows unlocks only a range exactly as it was locked.
bool Win32File::unlock(uint64_t offset, uint64_t length) {
    if (length == 0) return true;
    if (UnlockFile(handle_, static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32),
                   static_cast<DWORD>(length), static_cast<DWORD>(length >> 32))) {
        return true;
    }
    DWORD code = GetLastError();
    if (isUnsupported(code)) return true;  // lock() could not lock either
    error_ = FileError::LockFailed;
    return false;
}

}  // namespace veskaro::platform
