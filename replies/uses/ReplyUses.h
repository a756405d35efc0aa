// The operator's own use counts of the canned replies, which the reply search ranks by:
// each count halves every 30 days. Kept in the file reply-uses.dat in a directory of the
// operator's (the program passes %APPDATA%\Veskaro, made by the caller), never in the
// shared table, keyed by a table key (the reply table's full path) and the record's
// serial.
//
// The file is a log of fixed-size checksummed records (UseRecord.h), each the whole
// state of one reply after a use; the latest sound record of a reply wins. A use appends
// one record, so a process killed at any write loses at most that use; a record cut
// short or damaged is passed over on load. Now and then the log is compacted: rewritten
// to one record per reply in reply-uses.dat.new, flushed to the disk, which then
// replaces the log in one step (FileSystem::replace).
//
// Threads: one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "replies/uses/UseRecord.h"

namespace veskaro::replies {

struct SerialScore {
    int32_t serial;
    double score;
};

class ReplyUses {
public:
    static constexpr const char* kFileName = "reply-uses.dat";
    static constexpr int64_t kHalfLifeSeconds = 30 * 24 * 60 * 60;

    explicit ReplyUses(platform::FileSystem& files) : files_(files) {}

    // Reads the use file in dir, dropping what was held before. A missing file starts
    // empty; damaged records are passed over. False when the file is there but could not
    // be read: the counts start empty and uses are still recorded (a compaction reads
    // the whole file again first, and is left undone when it cannot).
    bool load(std::string_view dir);

    // The reply's count decayed to nowSeconds (seconds since 1970); 0 for a reply never
    // used. A now before the last use counts as that moment.
    double score(std::string_view tableKey, int32_t serial, int64_t nowSeconds) const;
    // score() of every reply of the table used so far, in no particular order.
    std::vector<SerialScore> scoresOf(std::string_view tableKey, int64_t nowSeconds) const;

    // Adds 1 to the reply's decayed count and appends it to the file. False, with the
    // counts as they were, when the file could not be written (or load was not called).
    bool recordUse(std::string_view tableKey, int32_t serial, int64_t nowSeconds);

private:
    struct Use {
        double count = 0;
        int64_t updatedSeconds = 0;
    };
    using Key = std::pair<uint64_t, int32_t>;
    using Uses = std::map<Key, Use>;

    static double decayed(const Use& use, int64_t nowSeconds);
    // The latest sound record of each reply in the file; false when it exists but could
    // not be read.
    bool readFile(Uses& uses, uint64_t& records) const;
    bool append(const UseRecord& record, uint64_t& records);
    // Reads the log afresh (another process may have appended), rewrites it one record
    // per reply and puts that in its place.
    bool compact();

    platform::FileSystem& files_;
    std::string path_;
    std::string compactPath_;
    Uses uses_;
};

}  // namespace veskaro::replies
