// The locks of the table format, as every process that shares a table takes them: which
// bytes each lock takes, what it guards and how long a refused one is tried again. Locks
// are advisory byte-range locks on the files. An item's lock is the first byte of the
// item; a run lock goes from the first item's lock byte up to and including the last
// one's, so it holds exactly the item locks in between.
//
//   lock            file   bytes                           guards
//   table header    table  byte 16 (recordCount)           recordCount, nextSerial
//   record          table  the record's first byte         the record's bytes
//   run of records  table  first record .. last record's   the records of a find or walk
//                          first byte
//   memo header     memo   byte 0 (block 0)                blockCount, freeHead, freeCount
//   memo block      memo   the block's first byte          the block's 512 bytes
//   run of blocks   memo   first block .. last block's     the blocks read or written in
//                          first byte                      one call
//   whole file      both   [0, 0x7FFFFFFF)                 open's checks and repairs, purge
//
// In the layer only the table header lock is waited for, where the record count is read;
// every other lock that is refused fails at once.
#pragma once

#include <cstdint>

#include "tables/TableFormat.h"

namespace veskaro::tables::locking {

struct ByteRange {
    uint64_t begin = 0;
    uint64_t end = 0;  // one past the last byte
};

inline constexpr uint64_t kTableHeaderByte = format::kCountOffset;

inline constexpr uint64_t recordByte(uint64_t dataStart, int32_t recordSize, int32_t index) {
    return dataStart + uint64_t(index) * uint64_t(recordSize);
}
// Records [first, first + n), n at least 1.
inline constexpr ByteRange recordRun(uint64_t dataStart, int32_t recordSize, int32_t first,
                                     int32_t n) {
    return {recordByte(dataStart, recordSize, first),
            recordByte(dataStart, recordSize, first + n - 1) + 1};
}

inline constexpr uint64_t kMemoHeaderByte = 0;

inline uint64_t blockByte(int32_t block) { return format::blockOffset(block); }
// Blocks [from, to].
inline ByteRange blockRun(int32_t from, int32_t to) { return {blockByte(from), blockByte(to) + 1}; }

inline constexpr ByteRange kWholeFile = {0, 0x7FFFFFFF};
// Every memo block lies inside the whole-file lock.
inline constexpr int32_t kMaxMemoBlocks = int32_t(kWholeFile.end / format::kBlockSize);

// A refused lock that is waited for is tried again after 20 to 39 ms: the spread keeps
// processes that wait for the same byte from trying in step.
inline constexpr uint32_t kRetryPauseBaseMs = 20;
inline constexpr uint32_t kRetryPauseSpreadMs = 20;
inline constexpr uint32_t kLongestRetryPauseMs = kRetryPauseBaseMs + kRetryPauseSpreadMs - 1;
inline uint32_t retryPauseMs(uint32_t tickMs) {
    return kRetryPauseBaseMs + tickMs % kRetryPauseSpreadMs;
}

// How long reading the record count waits for the table header lock.
inline constexpr uint32_t kHeaderRetryMs = 2000;
// How long the program tries a write again (a note save, a reply's add, edit or delete)
// whose sequence met another process's lock, pausing retryPauseMs between tries, before
// it reports the failure. Never waited on the UI thread.
inline constexpr uint32_t kSharedWriteRetryMs = 2000;

}  // namespace veskaro::tables::locking
