// One record of the reply use file: a reply's decayed use count and when it was last
// brought up to date, keyed by a hash of the table's key and the record's serial. Fixed
// size and checksummed, so that a record cut short or damaged is told from a sound one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veskaro::replies {

struct UseRecord {
    uint64_t tableHash = 0;
    int32_t serial = 0;
    int64_t updatedSeconds = 0;
    double count = 0;
    friend bool operator==(const UseRecord&, const UseRecord&) = default;
};

inline constexpr size_t kUseRecordBytes = 40;
using UseRecordBytes = std::array<uint8_t, kUseRecordBytes>;

// 64-bit FNV-1a of a table's key: the record keeps the key's hash, not the key.
uint64_t tableKeyHash(std::string_view tableKey);

UseRecordBytes encodeUseRecord(const UseRecord& record);
// nullopt when the bytes are not a sound record: another tag, a checksum that does not
// match, or a count that is negative or not finite.
std::optional<UseRecord> decodeUseRecord(const uint8_t* bytes);

}  // namespace veskaro::replies
