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
//
// The order of writes, so that a process killed before any one of them (or in the
// middle of one, cut at a page boundary) leaves each change not made or made:
//
//   add      new memo values into free or new blocks (memo header first, then the
//            blocks); the record behind the last one; then the count and nextSerial
//            together. Killed before the count: bytes behind the last counted record,
//            which the open cuts, and blocks no record names, which the open takes back.
//   modify   a one-block value over a one-block value: that block, one write. Otherwise
//            every new memo value into blocks no record names, then the record's changed
//            bytes in one write (all its memo fields switch at once), then the old chains
//            are freed. Killed before the record write: the old record, and blocks no
//            record names; after it: the new record, and the old chains no one's.
//   free     the freed blocks written as free blocks linked to the old head, the old
//            head's back link, then the memo header; a trim of a free tail then writes
//            the links of the free blocks that stay, the header, and cuts the file. A
//            trim cuts only blocks it reached along the free list from its head.
//   delete   the serial's sign, one 4-byte write.
//   purge    under the whole-file lock: the kept records moved forward a buffer at a
//            time (never over a record not yet walked), then the count, the cut of the
//            file, and last the chains of the removed records that no kept record names.
//            Killed part-way: the records moved so far stand in front, the file as it
//            was behind them, so some records are stored twice with one serial.
//
// The open repairs, under the whole-file locks, in this order: a count beyond the whole
// records and bytes behind the last one (cut); a record stored twice (RecordRepair.h:
// the later copy becomes a deleted record naming no chain, and a first copy cut short at
// a page boundary takes the later copy's bytes); then blocks that no chain and no free
// list holds (MemoReclaim.h: the free list is written anew).
//
// What the format cannot tell: a modify's record write cut short at a page boundary
// inside the record, when the record's memo fields lie on both sides of it, leaves some
// fields old and some new, each whole and readable, with no second copy to compare
// with (a record carries no checksum). Sectors of 512 bytes are written whole by disks,
// and no record of the program's two tables crosses a page boundary between its memo
// fields before the 598th reply.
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
