#include "platform/FileCopy.h"

#include <vector>

namespace veskaro::platform {

namespace {

constexpr size_t kCopyBufferBytes = 256 * 1024;

}  // namespace

bool copyFileBytes(File& from, File& to, uint64_t& copied, FileError& error) {
    copied = 0;
    const int64_t length = from.length();
    if (length < 0) {
        error = from.error();
        return false;
    }
    std::vector<char> buffer(kCopyBufferBytes);
    while (copied < uint64_t(length)) {
        const int64_t got = from.readAt(copied, buffer.data(), buffer.size());
        if (got <= 0) {
            error = got < 0 ? from.error() : FileError::HardwareFault;
            return false;
        }
        if (!to.writeAt(copied, buffer.data(), size_t(got))) {
            error = to.error();
            return false;
        }
        copied += uint64_t(got);
    }
    error = FileError::None;
    return true;
}

}  // namespace veskaro::platform
