#include <chrono>
#include <cstring>
#include <random>

#include "tables/ByteLocks.h"
#include "tables/Failure.h"
#include "tables/TableFiles.h"
#include "tables/TableFormat.h"

namespace veskaro::tables {

namespace {

// splitmix64's finaliser: every bit of the input reaches every bit of the output.
uint64_t mixed(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// The time keeps two stamps apart should the random source ever repeat itself.
uint64_t newTableStamp() {
    std::random_device device;
    const uint64_t random = uint64_t(device()) << 32 | uint64_t(device());
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    return random ^ mixed(uint64_t(now) ^ mixed(uint64_t(tick)));
}

std::optional<uint64_t> readTableStamp(platform::FileSystem& files, std::string_view path) {
    platform::FileError error = platform::FileError::None;
    auto file = files.openForReading(path, error);
    if (!file) {
        setFailure(failureOf(error));
        return std::nullopt;
    }
    uint8_t header[format::kHeaderSize];
    const int64_t got = file->readAt(0, header, sizeof header);
    if (got < 0) {
        setFailure(failureOf(file->error()));
        return std::nullopt;
    }
    clearFailure();
    if (got != int64_t(sizeof header) || std::memcmp(header, format::kTableSignature, 4) != 0) {
        return std::nullopt;
    }
    return format::decodeStamp(header);
}

}  // namespace veskaro::tables
