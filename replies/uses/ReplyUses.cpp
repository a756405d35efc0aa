#include "replies/uses/ReplyUses.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/OpenOrCreate.h"
#include "platform/PathJoin.h"

namespace veskaro::replies {

namespace {

// The log may grow to this many records beyond two per reply before it is compacted.
constexpr uint64_t kSpareRecords = 32;

}  // namespace

bool ReplyUses::load(std::string_view dir) {
    path_ = platform::pathInDirectory(files_, dir, kFileName);
    compactPath_ = path_ + ".new";
    uses_.clear();
    uint64_t records = 0;
    if (readFile(uses_, records)) return true;
    uses_.clear();
    return false;
}

double ReplyUses::decayed(const Use& use, int64_t nowSeconds) {
    const int64_t elapsed = std::max<int64_t>(0, nowSeconds - use.updatedSeconds);
    return use.count * std::exp2(-double(elapsed) / double(kHalfLifeSeconds));
}

double ReplyUses::score(std::string_view tableKey, int32_t serial, int64_t nowSeconds) const {
    auto it = uses_.find(Key{tableKeyHash(tableKey), serial});
    return it == uses_.end() ? 0.0 : decayed(it->second, nowSeconds);
}

std::vector<SerialScore> ReplyUses::scoresOf(std::string_view tableKey, int64_t nowSeconds) const {
    const uint64_t hash = tableKeyHash(tableKey);
    std::vector<SerialScore> scores;
    for (auto it = uses_.lower_bound(Key{hash, std::numeric_limits<int32_t>::min()});
         it != uses_.end() && it->first.first == hash; ++it) {
        scores.push_back({it->first.second, decayed(it->second, nowSeconds)});
    }
    return scores;
}

bool ReplyUses::recordUse(std::string_view tableKey, int32_t serial, int64_t nowSeconds) {
    if (path_.empty()) return false;
    const Key key{tableKeyHash(tableKey), serial};
    Use use;
    if (auto it = uses_.find(key); it != uses_.end()) use = it->second;
    Use next{decayed(use, nowSeconds) + 1, std::max(nowSeconds, use.updatedSeconds)};
    uint64_t records = 0;
    if (!append({key.first, key.second, next.updatedSeconds, next.count}, records)) return false;
    uses_[key] = next;
    // The use is stored; a compaction that fails leaves the log as it was.
    if (records > 2 * uses_.size() + kSpareRecords) compact();
    return true;
}

bool ReplyUses::readFile(Uses& uses, uint64_t& records) const {
    platform::FileError error = platform::FileError::None;
    auto file = files_.openForReading(path_, error);
    if (!file) return error == platform::FileError::NotFound;
    const int64_t length = file->length();
    if (length < 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file->readAt(0, bytes.data(), bytes.size()) != length) return false;
    records = uint64_t(length) / kUseRecordBytes;
    for (uint64_t i = 0; i < records; ++i) {
        auto record = decodeUseRecord(&bytes[i * kUseRecordBytes]);
        if (!record) continue;  // cut short or damaged: the reply's earlier record stands
        uses[Key{record->tableHash, record->serial}] = {record->count, record->updatedSeconds};
    }
    return true;
}

bool ReplyUses::append(const UseRecord& record, uint64_t& records) {
    auto file = platform::openOrCreate(files_, path_);
    if (!file) return false;
    const int64_t length = file->length();
    if (length < 0) return false;
    // A record cut short at the end is written over.
    const uint64_t at = uint64_t(length) / kUseRecordBytes * kUseRecordBytes;
    const UseRecordBytes bytes = encodeUseRecord(record);
    if (!file->writeAt(at, bytes.data(), bytes.size())) return false;
    records = at / kUseRecordBytes + 1;
    return true;
}

bool ReplyUses::compact() {
    Uses fresh;
    uint64_t records = 0;
    if (!readFile(fresh, records)) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(fresh.size() * kUseRecordBytes);
    for (const auto& [key, use] : fresh) {
        const UseRecordBytes record =
            encodeUseRecord({key.first, key.second, use.updatedSeconds, use.count});
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    {
        auto file = platform::openOrCreate(files_, compactPath_);
        if (!file || !file->truncate(0)) return false;
        if (!bytes.empty() && !file->writeAt(0, bytes.data(), bytes.size())) return false;
        // On the disk before the rename is: a power cut after it must not find it empty.
        if (!file->flush()) return false;
    }  // closed before the replace: Windows will not move a file in use
    platform::FileError error = platform::FileError::None;
    if (!files_.replace(compactPath_, path_, error)) return false;
    uses_ = std::move(fresh);
    return true;
}

}  // namespace veskaro::replies
