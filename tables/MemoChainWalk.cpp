#include "tables/MemoChainWalk.h"

#include <algorithm>

#include "tables/LockProtocol.h"

namespace veskaro::tables {

using namespace format;

int32_t chainBlockLimit(int32_t blockCount, int64_t fileLength) {
    if (fileLength < 0 || blockCount < 0) return 0;
    return int32_t(std::min<int64_t>({blockCount, fileLength / kBlockSize, locking::kMaxMemoBlocks}));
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
        if (b < 1 || b >= limit) return fault(ChainFault::OutsideFile, b);
        BlockHeader h;
        Failure f = read(b, h);
        if (f != Failure::None) {
            verdict.readFailure = f;
            return fault(ChainFault::ReadFailed, b);
        }
        verdict.header = h;
        if (h.dataLength < 1 || h.dataLength > int32_t(kBlockData)) {
            return fault(ChainFault::BadLength, b);
        }
        if (h.prev != prev) return fault(ChainFault::WrongPrevious, b);
        if (blocks) blocks->push_back(b);
        if (++walked >= limit) return fault(ChainFault::TooLong, b);
        prev = b;
        b = h.next;
    }
    return verdict;
}

}  // namespace veskaro::tables
