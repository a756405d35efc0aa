// The one definition of a sound memo chain. Reading a value, writing over or freeing a
// chain, taking back lost blocks at open and the table tool's check all walk chains
// through it, so a chain one of them refuses is refused by all of them.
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
    int32_t block = 0;                       // the block the fault was found at
    format::BlockHeader header;              // that block's header, when it was read
    Failure readFailure = Failure::None;     // with ReadFailed: the read's reason
    bool sound() const { return fault == ChainFault::None; }
};

// Blocks a chain may use: 1 up to below the memo header's blockCount, the whole blocks in
// the file and the blocks the whole-file lock covers, whichever is fewest. 0 when
// fileLength is negative.
int32_t chainBlockLimit(int32_t blockCount, int64_t fileLength);

// Reads the header of one block; the caller takes its locks and may read the whole block.
using ReadBlockHeader = std::function<Failure(int32_t block, format::BlockHeader& header)>;

// Walks the chain from first, reading each block once, in chain order, and stops at the
// first fault. blocks (when given) receives the blocks of a sound chain; it is cleared
// otherwise.
ChainVerdict walkMemoChain(int32_t first, int32_t limit, const ReadBlockHeader& read,
                           std::vector<int32_t>* blocks = nullptr);

}  // namespace veskaro::tables
