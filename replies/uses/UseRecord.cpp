/*
 * Turns a use record into its 40 bytes and back, and hashes the table key that a record carries.
 * Encoding fills the fields first and takes the checksum last; decoding tests tag and checksum
 * before it takes a field, so damaged bytes stop there. Both go through put and get, whose shifts
 * give the same bytes whatever the machine's byte order.
 */
#include "replies/uses/UseRecord.h"

#include <cmath>
#include <cstring>

namespace veskaro::replies {

namespace {

// Layout, little-endian: tag, CRC-32 of bytes 8..39, table hash, serial, 4 zero bytes,
// time in seconds, count as an IEEE double.
constexpr uint8_t kTag[4] = {'V', 'K', 'U', '1'};
constexpr size_t kChecked = 8;

// Each use reads the whole log, so a byte at a time rather than a bit.
constexpr std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = crcTable();

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFFu];
    return ~crc;
}

// Lowest byte first: 0x0102 in 4 bytes is 02 01 00 00. bytes is at most 8, the width of value.
void put(uint8_t* at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint64_t get(const uint8_t* at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint64_t(at[i]) << (8 * i);
    return value;
}

}  // namespace

uint64_t tableKeyHash(std::string_view tableKey) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : tableKey) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

UseRecordBytes encodeUseRecord(const UseRecord& record) {
    // Zeroed, because bytes 20..23 are never put yet the checksum covers them.
    UseRecordBytes bytes{};
    std::memcpy(bytes.data(), kTag, sizeof kTag);
    put(&bytes[8], record.tableHash, 8);
    put(&bytes[16], uint32_t(record.serial), 4);
    put(&bytes[24], uint64_t(record.updatedSeconds), 8);
    uint64_t countBits = 0;
    std::memcpy(&countBits, &record.count, sizeof countBits);
    put(&bytes[32], countBits, 8);
    // Last, since it covers the 32 bytes from 8 on, which must be final by now.
    put(&bytes[4], crc32(&bytes[kChecked], kUseRecordBytes - kChecked), 4);
    return bytes;
}

// bytes must point to at least kUseRecordBytes readable bytes; no length is passed to check.
std::optional<UseRecord> decodeUseRecord(const uint8_t* bytes) {
    if (std::memcmp(bytes, kTag, sizeof kTag) != 0) return std::nullopt;
    if (get(&bytes[4], 4) != crc32(&bytes[kChecked], kUseRecordBytes - kChecked)) {
        return std::nullopt;
    }
    UseRecord record;
    record.tableHash = get(&bytes[8], 8);
    // Narrowed to 32 bits before it turns signed, so FF FF FF FF comes back as -1, not 4294967295.
    record.serial = int32_t(uint32_t(get(&bytes[16], 4)));
    record.updatedSeconds = int64_t(get(&bytes[24], 8));
    const uint64_t countBits = get(&bytes[32], 8);
    std::memcpy(&record.count, &countBits, sizeof countBits);
    // A matching checksum only shows the bytes are as written, and encodeUseRecord writes a NaN or
    // negative count as it is.
    if (!std::isfinite(record.count) || record.count < 0) return std::nullopt;
    return record;
}

}  // namespace veskaro::replies
