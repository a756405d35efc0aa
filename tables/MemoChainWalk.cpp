/*
 * Follows a memo chain link by link, leaving locks and reads to the caller's callback. One limit
 * bounds both the block numbers and the steps taken, and h.next is followed only after
 * judgeChainStep finds no fault.
 */
#include "tables/MemoChainWalk.h"

#include <algorithm>

#include "tables/LockProtocol.h"

namespace veskaro::tables {

using namespace format;

int32_t chainBlockLimit(int32_t blockCount, int64_t fileLength) {
    if (fileLength < 0 || blockCount < 0) return 0;
    // The division drops a partial last block: with 512-byte blocks, 4200 bytes and a blockCount
    // of 10 give 8, so blocks 1 to 7 are usable.
    return int32_t(
        std::min<int64_t>({blockCount, fileLength / kBlockSize, locking::kMaxMemoBlocks}));
}

ChainFault judgeChainStep(int32_t block, int32_t prev, const BlockHeader& h, int32_t limit) {
    if (!blockInRange(block, limit)) return ChainFault::OutsideFile;
    if (!holdsData(h)) return ChainFault::BadLength;
    if (h.prev != prev) return ChainFault::WrongPrevious;
    return ChainFault::None;
}

ChainVerdict walkMemoChain(int32_t first, int32_t limit, const ReadBlockHeader& read,
                           std::vector<int32_t>* blocks) {
    ChainVerdict verdict;
    if (blocks) blocks->clear();
    auto fault = [&](ChainFault f, int32_t block) {
        verdict.fault = f;
        verdict.block = block;
        if (blocks) blocks->clear();
        return verdict;
    };
    int32_t prev = 0;
    for (int32_t b = first, walked = 0; b != 0;) {
        // Judged before the read too: a block outside the file is not read.
        if (!blockInRange(b, limit)) return fault(ChainFault::OutsideFile, b);
        BlockHeader h;
        Failure f = read(b, h);
        if (f != Failure::None) {
            verdict.readFailure = f;
            return fault(ChainFault::ReadFailed, b);
        }
        // Set only after a successful read; a fault found earlier leaves the previous block's
        // header here.
        verdict.header = h;
        if (ChainFault step = judgeChainStep(b, prev, h, limit); step != ChainFault::None) {
            return fault(step, b);
        }
        if (blocks) blocks->push_back(b);
        // Only limit - 1 distinct blocks exist, so with limit 4 a fourth step must be a repeat.
        if (++walked >= limit) return fault(ChainFault::TooLong, b);
        prev = b;
        b = h.next;
    }
    return verdict;
}

}  // namespace veskaro::tables
