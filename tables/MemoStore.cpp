#include "tables/MemoStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_set>

#include "tables/LockProtocol.h"
#include "tables/MemoBlockBatch.h"
#include "tables/MemoChainWalk.h"
#include "tables/TableFormat.h"

namespace veskaro::tables {

using namespace format;

namespace {

// The blocks a chain walk has met: a short list for the usual short chains, a hash set
// once a chain grows long, so a looping chain is caught in linear time.
class SeenBlocks {
public:
    bool insert(int32_t block) {
        if (!large_.empty()) return large_.insert(block).second;
        if (std::find(small_.begin(), small_.end(), block) != small_.end()) return false;
        small_.push_back(block);
        if (small_.size() > 32) large_.insert(small_.begin(), small_.end());
        return true;
    }

private:
    std::vector<int32_t> small_;
    std::unordered_set<int32_t> large_;
};
}  // namespace

// Blocks written by one call when they neighbour each other.
constexpr int32_t kMaxBlocksPerWrite = 128;

struct MemoStore::HeaderState {
    bool loaded = false;
    uint8_t raw[kMemoHeaderSize] = {};
    MemoHeader header;
    // Block headers this operation wrote or read while it held the header lock: the free
    // list's blocks change only under that lock, so these stay true until it ends.
    std::map<int32_t, BlockHeader> known;
};

MemoStore::MemoStore(std::unique_ptr<platform::File> file, platform::Clock& clock)
    : file_(std::move(file)), locks_(*file_, clock) {}

int64_t MemoStore::blocksInFile() {
    int64_t length = file_->length();
    return length < 0 ? -1 : length / kBlockSize;
}

// A chain that is not sound (MemoChainWalk.h) gives the empty value and
// MemoAccessFailed, or the reason a block could not be locked or read.
Failure MemoStore::readChain(int32_t first, std::string& value) {
    ChainValue read = std::move(readChains({first}).front());
    value = std::move(read.value);
    return read.failure;
}

Failure MemoStore::readChainBlockByBlock(int32_t first, std::string& value) {
    value.clear();
    if (first == 0) return Failure::None;
    int32_t limit = 0;
    Failure failure = chainLimit(limit);
    if (failure != Failure::None) return failure;
    uint8_t block[kBlockSize];
    int32_t held = 0;
    const ChainVerdict verdict = walkMemoChain(first, limit, [&](int32_t b, BlockHeader& h) {
        Failure f = locks_.acquire(locking::blockByte(b));
        if (f != Failure::None) return f;
        if (held) locks_.release(locking::blockByte(held));
        held = b;
        if (file_->readAt(blockOffset(b), block, kBlockSize) != int64_t(kBlockSize)) {
            return Failure::MemoAccessFailed;
        }
        h = decodeBlockHeader(block);
        // Taken before the walk judges the block; a chain found damaged gives nothing.
        if (holdsData(h)) {
            value.append(reinterpret_cast<const char*>(block + kBlockHeaderSize), h.dataLength);
        }
        return Failure::None;
    });
    if (held) locks_.release(locking::blockByte(held));
    if (verdict.sound()) return Failure::None;
    value.clear();
    return faultFailure(verdict);
}

void MemoStore::gatherChains(MemoBlockBatch& batch, const std::vector<int32_t>& firsts,
                             int32_t limit) {
    // Each chain is followed through the blocks read so far; the blocks where chains
    // leave them are read in the next round, until every chain ends or meets a block
    // that could not be read.
    std::vector<int32_t> next(firsts);
    std::vector<int32_t> prev(firsts.size(), 0);
    std::vector<int32_t> steps(firsts.size(), 0);
    for (;;) {
        std::vector<int32_t> wanted;
        for (size_t i = 0; i < next.size(); ++i) {
            int32_t& b = next[i];
            while (blockInRange(b, limit) && steps[i] < limit) {
                const uint8_t* bytes = batch.block(b);
                if (!bytes) break;
                const BlockHeader h = decodeBlockHeader(bytes);
                ++steps[i];
                // A chain is not followed past a step the walk will refuse.
                const int32_t at = b;
                b = judgeChainStep(at, prev[i], h, limit) == ChainFault::None ? h.next : 0;
                prev[i] = at;
            }
            if (blockInRange(b, limit) && steps[i] < limit && !batch.asked(b)) wanted.push_back(b);
        }
        if (wanted.empty()) return;
        batch.load(std::move(wanted), limit);
    }
}

// Walks the chain from first through the blocks batch holds, appending its data to value
// and its blocks to blocks when given. unread tells of a block batch does not hold.
ChainVerdict MemoStore::walkBatched(const MemoBlockBatch& batch, int32_t first, int32_t limit,
                                    std::string* value, std::vector<int32_t>* blocks,
                                    bool& unread) {
    unread = false;
    struct Walk {
        const MemoBlockBatch& batch;
        std::string* value;
        bool& unread;
    } walk{batch, value, unread};
    // One pointer captured, so the callback needs no allocation of its own per chain.
    return walkMemoChain(
        first, limit,
        [w = &walk](int32_t b, BlockHeader& h) {
            const uint8_t* bytes = w->batch.block(b);
            if (!bytes) {
                w->unread = true;
                return Failure::LockConflict;
            }
            h = decodeBlockHeader(bytes);
            if (w->value && holdsData(h)) {
                w->value->append(reinterpret_cast<const char*>(bytes + kBlockHeaderSize),
                                 size_t(h.dataLength));
            }
            return Failure::None;
        },
        blocks);
}

std::vector<ChainValue> MemoStore::readChains(const std::vector<int32_t>& firsts) {
    MemoBlockBatch batch(*file_, locks_);
    return readChains(firsts, batch);
}

std::vector<ChainValue> MemoStore::readChains(const std::vector<int32_t>& firsts,
                                              MemoBlockBatch& batch) {
    std::vector<ChainValue> values(firsts.size());
    if (std::all_of(firsts.begin(), firsts.end(), [](int32_t b) { return b == 0; })) return values;
    int32_t limit = 0;
    if (Failure f = chainLimit(limit); f != Failure::None) {
        for (size_t i = 0; i < firsts.size(); ++i) {
            if (firsts[i] != 0) values[i].failure = f;
        }
        return values;
    }
    gatherChains(batch, firsts, limit);
    for (size_t i = 0; i < firsts.size(); ++i) {
        std::string& value = values[i].value;
        bool unread = false;
        const ChainVerdict verdict = walkBatched(batch, firsts[i], limit, &value, nullptr, unread);
        if (unread) {
            values[i].failure = readChainBlockByBlock(firsts[i], value);
        } else if (!verdict.sound()) {
            value.clear();
            values[i].failure = faultFailure(verdict);
        }
    }
    return values;
}

Failure MemoStore::readBlockHeader(int32_t block, uint8_t (&bytes)[12]) {
    Failure f = locks_.acquire(locking::blockByte(block));
    if (f != Failure::None) return f;
    int64_t got = file_->readAt(blockOffset(block), bytes, kBlockHeaderSize);
    locks_.release(locking::blockByte(block));
    return got == int64_t(kBlockHeaderSize) ? Failure::None : Failure::MemoAccessFailed;
}

Failure MemoStore::walkChain(int32_t first, std::vector<int32_t>& blocks) {
    blocks.clear();
    if (first == 0) return Failure::None;
    int32_t limit = 0;
    Failure f = chainLimit(limit);
    if (f != Failure::None) return f;
    const ChainVerdict verdict = walkMemoChain(
        first, limit,
        [&](int32_t b, BlockHeader& h) {
            uint8_t bytes[kBlockHeaderSize];
            Failure rf = readBlockHeader(b, bytes);
            if (rf == Failure::None) h = decodeBlockHeader(bytes);
            return rf;
        },
        &blocks);
    return verdict.sound() ? Failure::None : faultFailure(verdict);
}

// The blockCount field alone, read without the memo header lock (which covers byte 0
// only), so a reader never waits for a writer's header.
Failure MemoStore::chainLimit(int32_t& limit) {
    uint8_t bytes[4];
    const int64_t got = file_->readAt(kBlockCountOffset, bytes, 4);
    if (got < 0) return failureOf(file_->error());
    if (got != 4) return Failure::MemoAccessFailed;
    const int64_t length = file_->length();
    if (length < 0) return failureOf(file_->error());
    limit = chainBlockLimit(loadI32(bytes), length);
    return Failure::None;
}

Failure MemoStore::faultFailure(const ChainVerdict& verdict) {
    if (verdict.fault == ChainFault::ReadFailed) return verdict.readFailure;
    return Failure::MemoAccessFailed;
}

Failure MemoStore::loadHeader(HeaderState& state) {
    if (state.loaded) return Failure::None;
    Failure f = locks_.acquire(locking::kMemoHeaderByte);
    if (f != Failure::None) return f;
    state.loaded = true;  // from here on the header lock is held
    if (file_->readAt(0, state.raw, kMemoHeaderSize) != int64_t(kMemoHeaderSize)) {
        return Failure::MemoAccessFailed;
    }
    bool signatureOk = false;
    state.header = decodeMemoHeader(state.raw, signatureOk);
    const MemoHeader& h = state.header;
    // A writer also needs every block under the whole-file lock.
    if (!signatureOk || !memoHeaderSound(h) || h.blockCount > locking::kMaxMemoBlocks) {
        return Failure::MemoAccessFailed;
    }
    return Failure::None;
}

Failure MemoStore::readHeader(MemoHeader& header) {
    HeaderState state;
    Failure f = loadHeader(state);
    if (state.loaded) locks_.release(locking::kMemoHeaderByte);
    if (f == Failure::None) header = state.header;
    return f;
}

Failure MemoStore::takeBlock(HeaderState& state, int32_t& block) {
    Failure f = loadHeader(state);
    if (f != Failure::None) return f;
    MemoHeader& h = state.header;
    if (h.freeCount > 0 && h.freeHead > 0) {
        BlockHeader fh;
        f = knownHeader(state, h.freeHead, fh);
        if (f != Failure::None) return f;
        // Only a block that looks free is taken; otherwise the list is left alone.
        if (isFree(fh) && (fh.next == 0 || blockInRange(fh.next, h.blockCount)) &&
            fh.next != h.freeHead) {
            block = h.freeHead;
            h.freeHead = fh.next;
            --h.freeCount;
            return Failure::None;
        }
    }
    if (h.blockCount >= locking::kMaxMemoBlocks) return Failure::MemoAccessFailed;
    block = h.blockCount++;
    return Failure::None;
}

Failure MemoStore::writeBlock(int32_t block, int32_t prev, int32_t next, std::string_view data) {
    uint8_t bytes[kBlockSize] = {};
    encodeBlockHeader({prev, next, int32_t(data.size())}, bytes);
    if (!data.empty()) std::memcpy(bytes + kBlockHeaderSize, data.data(), data.size());
    Failure f = locks_.acquire(locking::blockByte(block));
    if (f != Failure::None) return f;
    bool ok = file_->writeAt(blockOffset(block), bytes, kBlockSize);
    locks_.release(locking::blockByte(block));
    return ok ? Failure::None : failureOf(file_->error());
}

// Neighbouring blocks are written in one call, all of them under one lock over their
// block bytes; when another process holds one of those, block by block.
Failure MemoStore::writeEmptyBlocks(std::vector<std::pair<int32_t, BlockHeader>> blocks) {
    if (blocks.empty()) return Failure::None;
    std::sort(blocks.begin(), blocks.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool covered = locks_.acquireCover(locking::blockRun(
                             blocks.front().first, blocks.back().first)) == Failure::None;
    Failure f = Failure::None;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < blocks.size() && f == Failure::None;) {
        if (!covered) {
            const BlockHeader& h = blocks[i].second;
            f = writeBlock(blocks[i].first, h.prev, h.next, {});
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < blocks.size() && blocks[end].first == blocks[end - 1].first + 1 &&
               end - i < size_t(kMaxBlocksPerWrite)) {
            ++end;
        }
        bytes.assign((end - i) * kBlockSize, 0);
        for (size_t k = i; k < end; ++k)
            encodeBlockHeader(blocks[k].second, &bytes[(k - i) * kBlockSize]);
        if (!file_->writeAt(blockOffset(blocks[i].first), bytes.data(), bytes.size())) {
            f = failureOf(file_->error());
        }
        i = end;
    }
    if (covered) locks_.releaseCover();
    return f;
}

Failure MemoStore::patchBlockLink(int32_t block, uint32_t at, int32_t value) {
    uint8_t bytes[4];
    storeI32(bytes, value);
    Failure f = locks_.acquire(locking::blockByte(block));
    if (f != Failure::None) return f;
    bool ok = file_->writeAt(blockOffset(block) + at, bytes, 4);
    locks_.release(locking::blockByte(block));
    return ok ? Failure::None : failureOf(file_->error());
}

Failure MemoStore::freeBlocks(HeaderState& state, const std::vector<int32_t>& blocks) {
    Failure f = loadHeader(state);
    if (f != Failure::None) return f;
    MemoHeader& h = state.header;
    const int32_t oldHead = h.freeHead;
    std::vector<std::pair<int32_t, BlockHeader>> freed(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int32_t prev = i == 0 ? 0 : blocks[i - 1];
        const int32_t next = i + 1 == blocks.size() ? oldHead : blocks[i + 1];
        freed[i] = {blocks[i], BlockHeader{prev, next, 0}};
    }
    for (const auto& [block, header] : freed) state.known[block] = header;
    f = writeEmptyBlocks(std::move(freed));
    if (f != Failure::None) return f;
    if (oldHead != 0) {
        f = patchBlockLink(oldHead, 0, blocks.back());
        if (f != Failure::None) return f;
        if (auto it = state.known.find(oldHead); it != state.known.end()) {
            it->second.prev = blocks.back();
        }
    }
    h.freeHead = blocks.front();
    h.freeCount += int32_t(blocks.size());
    return Failure::None;
}

Failure MemoStore::readBlockHeaders(int32_t from, int32_t to, std::vector<BlockHeader>& headers) {
    headers.assign(size_t(to - from + 1), BlockHeader{});
    if (Failure f = locks_.acquireCover(locking::blockRun(from, to)); f != Failure::None) {
        return f;
    }
    std::vector<uint8_t> bytes(headers.size() * kBlockSize);
    const int64_t got = file_->readAt(blockOffset(from), bytes.data(), bytes.size());
    locks_.releaseCover();
    if (got < 0) return failureOf(file_->error());
    if (size_t(got) != bytes.size()) return Failure::MemoAccessFailed;
    for (size_t k = 0; k < headers.size(); ++k)
        headers[k] = decodeBlockHeader(&bytes[k * kBlockSize]);
    return Failure::None;
}

Failure MemoStore::knownHeader(HeaderState& state, int32_t block, BlockHeader& header) {
    if (auto it = state.known.find(block); it != state.known.end()) {
        header = it->second;
        return Failure::None;
    }
    uint8_t bytes[kBlockHeaderSize];
    if (Failure f = readBlockHeader(block, bytes); f != Failure::None) return f;
    header = decodeBlockHeader(bytes);
    state.known[block] = header;
    return Failure::None;
}

// Cuts the free blocks off the end of the file. Only blocks reached by following the free
// list from its head are cut: a block that merely holds no data (taken off the list by a
// write that never finished) may carry stale links into live chains, which are never
// followed. The walk stops once it has met every free-looking block of the tail; the
// cut blocks are unlinked in memory, and only the links of blocks that stay are written,
// then the header, then the file is cut.
Failure MemoStore::trimTail(HeaderState& state) {
    MemoHeader& h = state.header;
    // The free-looking blocks at the end, read in chunks from the end (block by block
    // where another process holds a block of the chunk).
    std::vector<int32_t> candidates;
    for (int32_t below = h.blockCount - 1; below >= 1;) {
        int32_t lowest = std::max(1, below - kMaxBlocksPerWrite + 1);
        std::vector<BlockHeader> headers;
        if (readBlockHeaders(lowest, below, headers) != Failure::None) {
            BlockHeader one;
            if (knownHeader(state, below, one) != Failure::None) break;
            headers = {one};
            lowest = below;
        }
        bool dataMet = false;
        for (int32_t j = below; j >= lowest && !dataMet; --j) {
            const BlockHeader& bh = headers[size_t(j - lowest)];
            dataMet = !isFree(bh);
            if (!dataMet) {
                state.known[j] = bh;
                candidates.push_back(j);
            }
        }
        if (dataMet) break;
        below = lowest - 1;
    }
    std::unordered_set<int32_t> wanted(candidates.begin(), candidates.end());

    // The free list from its head, as far as it is sound and some candidate is unmet.
    std::vector<int32_t> walked;
    std::unordered_set<int32_t> met;
    int32_t rest = h.freeHead;  // the first block the walk did not take
    for (size_t found = 0; rest != 0 && found < wanted.size();) {
        BlockHeader bh;
        if (!blockInRange(rest, h.blockCount) || walked.size() >= size_t(h.freeCount) ||
            met.count(rest) || knownHeader(state, rest, bh) != Failure::None || !isFree(bh)) {
            break;
        }
        walked.push_back(rest);
        met.insert(rest);
        if (wanted.count(rest)) ++found;
        rest = bh.next;
    }
    int32_t keep = h.blockCount - 1;  // the last block that stays
    while (keep >= 1 && met.count(keep)) --keep;
    const int32_t cut = h.blockCount - 1 - keep;
    if (cut == 0) return writeHeader(state);
    // A list that loops back into the cut part ends where the walk stopped.
    if (rest > keep) rest = 0;

    // Relink what stays of the walked part, then the rest of the list behind it.
    std::vector<int32_t> staying;
    for (int32_t b : walked) {
        if (b <= keep) staying.push_back(b);
    }
    for (size_t i = 0; i < staying.size(); ++i) {
        const int32_t b = staying[i];
        const int32_t prev = i == 0 ? 0 : staying[i - 1];
        const int32_t next = i + 1 < staying.size() ? staying[i + 1] : rest;
        BlockHeader& bh = state.known[b];
        Failure f = Failure::None;
        // The head's back link is not kept (nothing follows it); every other one is.
        if (i > 0 && bh.prev != prev) f = patchBlockLink(b, 0, prev);
        if (f == Failure::None && bh.next != next) f = patchBlockLink(b, 4, next);
        if (f != Failure::None) return f;
        bh.prev = i > 0 ? prev : bh.prev;
        bh.next = next;
    }
    // The back link of the first block behind the walk, when its neighbour was cut and
    // it is a free block (a list that runs into a chain leaves the chain alone).
    if (BlockHeader rh; rest != 0 && walked.back() > keep && blockInRange(rest, h.blockCount) &&
                        knownHeader(state, rest, rh) == Failure::None && isFree(rh)) {
        const int32_t prev = staying.empty() ? 0 : staying.back();
        if (Failure f = patchBlockLink(rest, 0, prev); f != Failure::None) return f;
        state.known[rest].prev = prev;
    }
    h.freeHead = staying.empty() ? rest : staying.front();
    h.freeCount = std::max(0, h.freeCount - cut);
    h.blockCount = keep + 1;
    if (h.freeHead >= h.blockCount) h.freeHead = 0;
    for (auto it = state.known.upper_bound(keep); it != state.known.end();) {
        it = state.known.erase(it);
    }
    Failure f = writeHeader(state);
    if (f != Failure::None) return f;
    if (!file_->truncate(blockOffset(h.blockCount))) return failureOf(file_->error());
    return Failure::None;
}

Failure MemoStore::freeAndStore(HeaderState& state, const std::vector<int32_t>& blocks) {
    Failure f = freeBlocks(state, blocks);
    if (f != Failure::None) return f;
    const int32_t last = state.header.blockCount - 1;
    return std::find(blocks.begin(), blocks.end(), last) != blocks.end() ? trimTail(state)
                                                                         : writeHeader(state);
}

Failure MemoStore::writeNewChain(std::string_view value, int32_t& first) {
    first = 0;
    const size_t pieces = (value.size() + kBlockData - 1) / kBlockData;
    if (pieces == 0) return Failure::None;
    HeaderState state;
    std::vector<int32_t> picked;
    picked.reserve(pieces);
    Failure f = loadHeader(state);
    // The free list mostly runs through neighbouring blocks (a chain freed in order): its
    // first blocks' headers are read in one call where that is possible.
    if (const MemoHeader& h = state.header; f == Failure::None && h.freeCount > 0 &&
                                            blockInRange(h.freeHead, h.blockCount) && pieces > 1) {
        const int32_t last = int32_t(std::min<int64_t>(int64_t(h.freeHead) + int64_t(pieces) - 1,
                                                       int64_t(h.blockCount) - 1));
        std::vector<BlockHeader> headers;
        if (readBlockHeaders(h.freeHead, last, headers) == Failure::None) {
            for (size_t k = 0; k < headers.size(); ++k) {
                state.known[h.freeHead + int32_t(k)] = headers[k];
            }
        }
    }
    for (size_t i = 0; i < pieces && f == Failure::None; ++i) {
        int32_t block = 0;
        f = takeBlock(state, block);
        // A free list that leads back into this chain is not followed.
        if (f == Failure::None && std::find(picked.begin(), picked.end(), block) != picked.end()) {
            f = Failure::MemoAccessFailed;
        }
        if (f == Failure::None) picked.push_back(block);
    }
    // Until the header is written, nothing has changed in the file.
    if (f == Failure::None) f = writeHeader(state);
    const bool written = f == Failure::None;
    if (f == Failure::None) f = writeChainBlocks(picked, value);
    if (f != Failure::None && written) {
        // The blocks go back; should that fail too, the next open takes them back.
        state.known.clear();
        freeAndStore(state, picked);
    }
    if (state.loaded) locks_.release(locking::kMemoHeaderByte);
    if (f == Failure::None) first = picked.front();
    return f;
}

// Neighbouring blocks are written in one call, all of them under one lock over their
// block bytes; when another process holds one of those, block by block.
Failure MemoStore::writeChainBlocks(const std::vector<int32_t>& picked, std::string_view value) {
    const size_t n = picked.size();
    auto image = [&](size_t i, uint8_t* out) {
        const std::string_view piece = value.substr(i * kBlockData, kBlockData);
        std::memset(out, 0, kBlockSize);
        encodeBlockHeader(
            {i == 0 ? 0 : picked[i - 1], i + 1 == n ? 0 : picked[i + 1], int32_t(piece.size())},
            out);
        std::memcpy(out + kBlockHeaderSize, piece.data(), piece.size());
    };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return picked[a] < picked[b]; });
    std::vector<uint8_t> bytes;
    if (locks_.acquireCover(locking::blockRun(picked[order.front()], picked[order.back()])) !=
        Failure::None) {
        bytes.resize(kBlockSize);
        for (size_t i = 0; i < n; ++i) {
            image(i, bytes.data());
            if (Failure f = locks_.acquire(locking::blockByte(picked[i])); f != Failure::None) {
                return f;
            }
            const bool ok = file_->writeAt(blockOffset(picked[i]), bytes.data(), kBlockSize);
            locks_.release(locking::blockByte(picked[i]));
            if (!ok) return failureOf(file_->error());
        }
        return Failure::None;
    }
    Failure f = Failure::None;
    for (size_t k = 0; k < n && f == Failure::None;) {
        size_t end = k + 1;
        while (end < n && picked[order[end]] == picked[order[end - 1]] + 1 &&
               end - k < size_t(kMaxBlocksPerWrite)) {
            ++end;
        }
        bytes.assign((end - k) * kBlockSize, 0);
        for (size_t j = k; j < end; ++j) image(order[j], &bytes[(j - k) * kBlockSize]);
        if (!file_->writeAt(blockOffset(picked[order[k]]), bytes.data(), bytes.size())) {
            f = failureOf(file_->error());
        }
        k = end;
    }
    locks_.releaseCover();
    return f;
}

Failure MemoStore::rewriteSingleBlock(int32_t first, std::string_view value, bool& rewritten) {
    rewritten = false;
    if (value.empty() || value.size() > kBlockData) return Failure::None;
    int32_t limit = 0;
    if (Failure f = chainLimit(limit); f != Failure::None) return f;
    if (!blockInRange(first, limit)) return Failure::None;
    if (Failure f = locks_.acquire(locking::blockByte(first)); f != Failure::None) return f;
    uint8_t bytes[kBlockSize] = {};
    Failure f = Failure::None;
    if (file_->readAt(blockOffset(first), bytes, kBlockHeaderSize) != int64_t(kBlockHeaderSize)) {
        f = Failure::MemoAccessFailed;
    } else {
        const BlockHeader h = decodeBlockHeader(bytes);
        if (judgeChainStep(first, 0, h, limit) == ChainFault::None && h.next == 0) {
            std::memset(bytes, 0, sizeof bytes);
            encodeBlockHeader({0, 0, int32_t(value.size())}, bytes);
            std::memcpy(bytes + kBlockHeaderSize, value.data(), value.size());
            if (file_->writeAt(blockOffset(first), bytes, kBlockSize)) {
                rewritten = true;
            } else {
                f = failureOf(file_->error());
            }
        }
    }
    locks_.release(locking::blockByte(first));
    return f;
}

Failure MemoStore::writeHeader(HeaderState& state) {
    encodeMemoHeader(state.header, state.raw);
    return file_->writeAt(0, state.raw, kMemoHeaderSize) ? Failure::None
                                                         : failureOf(file_->error());
}

// One header update for all the chains: a purge lets go of many at once.
Failure MemoStore::freeChains(const std::vector<int32_t>& firsts) {
    int32_t limit = 0;
    if (Failure f = chainLimit(limit); f != Failure::None) return f;
    MemoBlockBatch batch(*file_, locks_);
    gatherChains(batch, firsts, limit);
    std::vector<int32_t> blocks, chain;
    SeenBlocks taken;
    for (int32_t first : firsts) {
        bool unread = false;
        const ChainVerdict verdict = walkBatched(batch, first, limit, nullptr, &chain, unread);
        // A damaged chain, or one that shares a block with another, stays where it is.
        if (unread ? walkChain(first, chain) != Failure::None : !verdict.sound()) continue;
        bool shared = false;
        for (int32_t b : chain) shared = shared || !taken.insert(b);
        if (!shared) blocks.insert(blocks.end(), chain.begin(), chain.end());
    }
    if (blocks.empty()) return Failure::None;
    HeaderState state;
    Failure f = freeAndStore(state, blocks);
    if (state.loaded) locks_.release(locking::kMemoHeaderByte);
    return f;
}

}  // namespace veskaro::tables
