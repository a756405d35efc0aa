// The one definition of a sound memo chain, of a sound free-list block and of a sound
// memo header. Reading a value, writing over or freeing a chain, taking back lost blocks
// at open and the table tool's check all judge blocks through it, so a chain one of them
// refuses is refused by all of them.
//
// A chain that starts at block first (0: the empty value, always sound) is sound when
// every block it meets
//  - lies in the file: 1 <= block < the limit (chainBlockLimit);
//  - holds 1 to 500 data bytes (a block with none is a free block);
//  - names the block before it as its prevBlock, 0 for the first block;
// The back links also rule out loops: a block met a second time would need two different
// blocks before it. A walk still stops after limit blocks, should the file change under it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tables/Failure.h"
#include "tables/TableFormat.h"

namespace veskaro::tables {

enum class ChainFault {
    None,
    OutsideFile,    // a block number below 1 or at or past the limit
    BadLength,      // dataLength outside 1..500
    WrongPrevious,  // prevBlock does not name the block before
    TooLong,        // more blocks than the file can hold: a loop
    ReadFailed,     // the caller's read of a block failed
};

struct ChainVerdict {
    ChainFault fault = ChainFault::None;
    int32_t block = 0;                    // the block the fault was found at
    format::BlockHeader header;           // that block's header, when it was read
    Failure readFailure = Failure::None;  // with ReadFailed: the read's reason
    bool sound() const { return fault == ChainFault::None; }
};

// Blocks a chain may use: 1 up to below the memo header's blockCount, the whole blocks in
// the file and the blocks the whole-file lock covers, whichever is fewest. 0 when
// fileLength is negative.
int32_t chainBlockLimit(int32_t blockCount, int64_t fileLength);

// A block number a chain or the free list may name: 1 up to below limit (block 0 is the
// memo header).
inline bool blockInRange(int32_t block, int32_t limit) { return block >= 1 && block < limit; }
// Whether a block holds a piece of a value: 1 to 500 data bytes.
inline bool holdsData(const format::BlockHeader& h) {
    return h.dataLength >= 1 && h.dataLength <= int32_t(format::kBlockData);
}
// Whether a block is free: it holds no data.
inline bool isFree(const format::BlockHeader& h) { return h.dataLength == 0; }

// One step of a chain: block, reached from prev (0 for the first block), whose header is
// h. None when the chain may go on from it to h.next.
ChainFault judgeChainStep(int32_t block, int32_t prev, const format::BlockHeader& h, int32_t limit);

// Whether the memo header's counts can be followed: at least the header block, and a
// free count and a free-list head below the block count.
inline bool memoHeaderSound(const MemoHeader& h) {
    return h.blockCount >= 1 && h.freeCount >= 0 && h.freeCount < h.blockCount && h.freeHead >= 0 &&
           h.freeHead < h.blockCount;
}

// Reads the header of one block; the caller takes its locks and may read the whole block.
using ReadBlockHeader = std::function<Failure(int32_t block, format::BlockHeader& header)>;

// Walks the chain from first, reading each block once, in chain order, and stops at the
// first fault. blocks (when given) receives the blocks of a sound chain; it is cleared
// otherwise.
ChainVerdict walkMemoChain(int32_t first, int32_t limit, const ReadBlockHeader& read,
                           std::vector<int32_t>* blocks = nullptr);

}  // namespace veskaro::tables
