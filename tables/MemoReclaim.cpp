#include "tables/MemoReclaim.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tables/MemoChainWalk.h"

namespace veskaro::tables {

using namespace format;

namespace {

enum : uint8_t { kUnclaimed = 0, kInChain = 1, kOnFreeList = 2 };

// Block headers read through a window of neighbouring blocks: the open meets every block
// of every chain, mostly in file order, and reading them one by one costs a call each.
class BlockWindow {
public:
    explicit BlockWindow(platform::File& memo) : memo_(memo) {}

    bool header(int32_t block, BlockHeader& header) {
        if (block < from_ || block >= from_ + count_) load(block);
        if (block < from_ || block >= from_ + count_) return false;
        header = decodeBlockHeader(&bytes_[size_t(block - from_) * kBlockSize]);
        return true;
    }

private:
    static constexpr int32_t kWindowBlocks = 512;

    void load(int32_t block) {
        from_ = block - block % kWindowBlocks;
        bytes_.resize(size_t(kWindowBlocks) * kBlockSize);
        const int64_t got = memo_.readAt(blockOffset(from_), bytes_.data(), bytes_.size());
        count_ = got < 0 ? 0 : int32_t(got / int64_t(kBlockSize));
    }

    platform::File& memo_;
    std::vector<uint8_t> bytes_;
    int32_t from_ = 0;
    int32_t count_ = 0;
};

// Marks the blocks of one chain; false when the chain is not sound or shares a block
// with a chain marked before.
bool claimChain(BlockWindow& window, int32_t first, int32_t limit, std::vector<uint8_t>& owner) {
    std::vector<int32_t> blocks;
    const ChainVerdict verdict = walkMemoChain(
        first, limit,
        [&](int32_t b, BlockHeader& h) {
            if (owner[size_t(b)] != kUnclaimed) return Failure::MemoAccessFailed;
            return window.header(b, h) ? Failure::None : Failure::MemoAccessFailed;
        },
        &blocks);
    if (!verdict.sound()) return false;
    for (int32_t b : blocks) owner[size_t(b)] = kInChain;
    return true;
}

// Whether the free list holds exactly the unclaimed blocks, each once, as free blocks.
bool freeListExact(BlockWindow& window, const MemoHeader& header, std::vector<uint8_t> owner) {
    int32_t count = 0;
    for (int32_t b = header.freeHead; b != 0; ++count) {
        if (!blockInRange(b, header.blockCount) || owner[size_t(b)] != kUnclaimed) return false;
        BlockHeader h;
        if (!window.header(b, h) || !isFree(h)) return false;
        owner[size_t(b)] = kOnFreeList;
        b = h.next;
    }
    if (count != header.freeCount) return false;
    return owner.size() < 2 || std::find(owner.begin() + 1, owner.end(), kUnclaimed) == owner.end();
}

// The common case, told without reading a chain: the records name distinct blocks, and
// they and an exact free list make up every block. No block can be lost then, as every
// chain holds at least its first block. (A chain running on into a free block would go
// unnoticed here; no interrupted write leaves one, and a write never takes a free-list
// block that holds data.)
bool firstBlocksAccountForAll(BlockWindow& window, const MemoHeader& header, int32_t limit,
                              const std::vector<int32_t>& firsts, std::vector<uint8_t>& owner) {
    for (int32_t b : firsts) {
        if (b == 0) continue;
        if (!blockInRange(b, limit) || owner[size_t(b)] != kUnclaimed) return false;
        owner[size_t(b)] = kInChain;
    }
    return freeListExact(window, header, owner);
}

}  // namespace

Failure reclaimLostBlocks(RecordTable& table, const std::vector<int32_t>& firsts) {
    platform::File& memo = table.memo->file();
    uint8_t raw[kMemoHeaderSize];
    if (memo.readAt(0, raw, kMemoHeaderSize) != int64_t(kMemoHeaderSize)) {
        return Failure::MemoFileUnreadable;
    }
    bool signatureOk = false;
    MemoHeader header = decodeMemoHeader(raw, signatureOk);
    std::vector<uint8_t> owner(size_t(header.blockCount), kUnclaimed);
    const int32_t limit = chainBlockLimit(header.blockCount, memo.length());

    BlockWindow window(memo);
    if (firstBlocksAccountForAll(window, header, limit, firsts, owner)) return Failure::None;

    std::fill(owner.begin(), owner.end(), kUnclaimed);
    for (int32_t first : firsts) {
        if (!claimChain(window, first, limit, owner)) return Failure::None;
    }
    if (freeListExact(window, header, owner)) return Failure::None;

    // The free list becomes every unclaimed block, in block order.
    std::vector<int32_t> lost;
    for (size_t b = 1; b < owner.size(); ++b) {
        if (owner[b] == kUnclaimed) lost.push_back(int32_t(b));
    }
    uint8_t block[kBlockSize];
    for (size_t i = 0; i < lost.size(); ++i) {
        std::memset(block, 0, sizeof block);
        encodeBlockHeader({i == 0 ? 0 : lost[i - 1], i + 1 == lost.size() ? 0 : lost[i + 1], 0},
                          block);
        if (!memo.writeAt(blockOffset(lost[i]), block, kBlockSize)) return failureOf(memo.error());
    }
    header.freeHead = lost.empty() ? 0 : lost.front();
    header.freeCount = int32_t(lost.size());
    encodeMemoHeader(header, raw);
    return memo.writeAt(0, raw, kMemoHeaderSize) ? Failure::None : failureOf(memo.error());
}

}  // namespace veskaro::tables
