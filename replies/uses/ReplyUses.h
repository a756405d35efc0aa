// The operator's own use counts of the canned replies, which the reply search ranks by:
// each count halves every 30 days. Kept in the file reply-uses.dat in a directory of the
// operator's (the program passes %APPDATA%\Veskaro, made by the caller), never in the
// shared table, keyed by a table key (replyUseKey, replies/ReplyTable.h: the table's
// stamp, or its path) and the record's serial.
//
// The file is a log of fixed-size checksummed records (UseRecord.h), each the whole
// state of one reply after a use; the latest sound record of a reply wins. A use appends
// one record, so a process killed at any write loses at most that use; a record cut
// short or damaged is passed over on load. Now and then the log is compacted: rewritten
// to one record per reply in reply-uses.dat.new, flushed to the disk, which then
// replaces the log in one step (FileSystem::replace).
//
// Several processes may count into one file (two Veskaro of one operator): a use reads
// the reply's count from the file as it stands and appends it plus one, and a compaction
// rewrites what the file holds, each under the lock of byte 0 of reply-uses.lock beside
// it, a file that is never replaced, so that no use of another process is written over
// or left behind in a log that was replaced meanwhile. A load reads without it.
//
// Threads: one thread at a time. A use may wait for another process's lock for up to
// kLockWaitMs on the caller's thread (the UI thread's paste): it holds it for one read
// and one append of a small file, or a compaction's rewrite of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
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
    static constexpr const char* kLockFileName = "reply-uses.lock";
    static constexpr int64_t kHalfLifeSeconds = 30 * 24 * 60 * 60;
    static constexpr uint32_t kLockWaitMs = 500;
    static constexpr uint32_t kLockPauseMs = 10;

    // clock paces the wait for another process's lock.
    ReplyUses(platform::FileSystem& files, platform::Clock& clock) : files_(files), clock_(clock) {}

    // Reads the use file in dir, dropping what was held before. A missing file starts
    // empty; damaged records are passed over. False when the file is there but could not
    // be read: the counts start empty, and uses are still recorded (each adds to what
    // the file holds then).
    bool load(std::string_view dir);

    // The reply's count decayed to nowSeconds (seconds since 1970); 0 for a reply never
    // used. A now before the last use counts as that moment.
    double score(std::string_view tableKey, int32_t serial, int64_t nowSeconds) const;
    // score() of every reply of the table used so far, in no particular order.
    std::vector<SerialScore> scoresOf(std::string_view tableKey, int64_t nowSeconds) const;

    // Adds 1 to the reply's decayed count as the file holds it now, whatever this process
    // read before, and appends that to the file; the counts held become the file's. False,
    // with the file and the counts as they were, when the file could not be read or
    // written, its lock stayed with another process for kLockWaitMs or could not be
    // taken, or load was not called.
    bool recordUse(std::string_view tableKey, int32_t serial, int64_t nowSeconds);

private:
    struct Use {
        double count = 0;
        int64_t updatedSeconds = 0;
    };
    using Key = std::pair<uint64_t, int32_t>;
    using Uses = std::map<Key, Use>;

    static double decayed(const Use& use, int64_t nowSeconds);
    // The latest sound record of each reply in bytes, the file's; how many records it has.
    static uint64_t decode(const std::vector<uint8_t>& bytes, Uses& uses);
    // The latest sound record of each reply in the file; false when it exists but could
    // not be read.
    bool readFile(Uses& uses) const;
    // Rewrites the log one record per reply, from uses, and puts that in its place. Run
    // under the lock, with no handle of this process open on the log.
    bool compact(const Uses& uses);

    platform::FileSystem& files_;
    platform::Clock& clock_;
    std::string path_;
    std::string compactPath_;
    std::string lockPath_;
    Uses uses_;
};

}  // namespace veskaro::replies
