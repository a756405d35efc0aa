#include "replies/uses/ReplyUses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/OpenOrCreate.h"
#include "platform/PathJoin.h"

namespace veskaro::replies {

namespace {

// The log may grow to this many records beyond two per reply before it is compacted.
constexpr uint64_t kSpareRecords = 32;

// Byte 0 of the lock file, held while it lives. Unlocked before it closes: Windows may
// take its time to drop the locks of a handle closed with them.
class UseLock {
public:
    explicit UseLock(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    ~UseLock() { file_->unlock(0, 1); }
    UseLock(const UseLock&) = delete;
    UseLock& operator=(const UseLock&) = delete;

private:
    std::unique_ptr<platform::File> file_;
};

// The lock of the use file, tried again every pauseMs while another process holds it, for
// waitMs at most. Null when it stayed held, or the lock file could not be opened or
// locked. A system without byte locks counts as granted.
std::unique_ptr<UseLock> takeLock(platform::FileSystem& files, platform::Clock& clock,
                                  const std::string& path, uint32_t waitMs, uint32_t pauseMs) {
    auto file = platform::openOrCreate(files, path);
    if (!file) return nullptr;
    const uint32_t started = clock.tickMs();
    for (;;) {
        const platform::LockOutcome outcome = file->lock(0, 1);
        if (outcome == platform::LockOutcome::Granted ||
            outcome == platform::LockOutcome::Unsupported) {
            return std::make_unique<UseLock>(std::move(file));
        }
        // Unsigned difference: the tick may wrap while we wait.
        if (outcome != platform::LockOutcome::Refused || clock.tickMs() - started >= waitMs)
            return nullptr;
        clock.sleepMs(pauseMs);
    }
}

// The whole file through an open handle; false when it could not be read.
bool readWhole(platform::File& file, std::vector<uint8_t>& bytes) {
    const int64_t length = file.length();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    return file.readAt(0, bytes.data(), bytes.size()) == length;
}

}  // namespace

bool ReplyUses::load(std::string_view dir) {
    path_ = platform::pathInDirectory(files_, dir, kFileName);
    compactPath_ = path_ + ".new";
    lockPath_ = platform::pathInDirectory(files_, dir, kLockFileName);
    uses_.clear();
    if (readFile(uses_)) return true;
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

// The count is read, added to and appended under the lock, so that a use another process
// records meanwhile waits for this one and then adds to it.
bool ReplyUses::recordUse(std::string_view tableKey, int32_t serial, int64_t nowSeconds) {
    if (path_.empty()) return false;
    const std::unique_ptr<UseLock> lock =
        takeLock(files_, clock_, lockPath_, kLockWaitMs, kLockPauseMs);
    if (!lock) return false;
    const Key key{tableKeyHash(tableKey), serial};
    Uses stored;
    uint64_t records = 0;
    {
        auto file = platform::openOrCreate(files_, path_);
        std::vector<uint8_t> bytes;
        if (!file || !readWhole(*file, bytes)) return false;
        records = decode(bytes, stored);
        Use use;
        if (auto it = stored.find(key); it != stored.end()) use = it->second;
        const Use next{decayed(use, nowSeconds) + 1, std::max(nowSeconds, use.updatedSeconds)};
        // A record cut short at the end is written over.
        const uint64_t at = records * kUseRecordBytes;
        const UseRecordBytes record =
            encodeUseRecord({key.first, key.second, next.updatedSeconds, next.count});
        if (!file->writeAt(at, record.data(), record.size())) return false;
        stored[key] = next;
        ++records;
    }  // closed before a compaction: Windows will not replace a file in use
    uses_ = std::move(stored);
    // The use is stored; a compaction that fails leaves the log as it was.
    if (records > 2 * uses_.size() + kSpareRecords) compact(uses_);
    return true;
}

uint64_t ReplyUses::decode(const std::vector<uint8_t>& bytes, Uses& uses) {
    const uint64_t records = bytes.size() / kUseRecordBytes;
    for (uint64_t i = 0; i < records; ++i) {
        auto record = decodeUseRecord(&bytes[i * kUseRecordBytes]);
        if (!record) continue;  // cut short or damaged: the reply's earlier record stands
        uses[Key{record->tableHash, record->serial}] = {record->count, record->updatedSeconds};
    }
    return records;
}

bool ReplyUses::readFile(Uses& uses) const {
    platform::FileError error = platform::FileError::None;
    auto file = files_.openForReading(path_, error);
    if (!file) return error == platform::FileError::NotFound;
    std::vector<uint8_t> bytes;
    if (!readWhole(*file, bytes)) return false;
    decode(bytes, uses);
    return true;
}

bool ReplyUses::compact(const Uses& uses) {
    std::vector<uint8_t> bytes;
    bytes.reserve(uses.size() * kUseRecordBytes);
    for (const auto& [key, use] : uses) {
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
    return files_.replace(compactPath_, path_, error);
}

}  // namespace veskaro::replies
