#include "tables/MemoBlockBatch.h"

#include <algorithm>

#include "tables/LockProtocol.h"
#include "tables/TableFormat.h"

namespace veskaro::tables {

using namespace format;

namespace {

// Blocks between two wanted ones that are read along rather than split into two reads.
constexpr int32_t kGapBlocks = 16;
// At most 512 KB in one read and under one lock: each lock and unlock is a call to the
// system (under Wine a round trip to its server, 20 us), and a walk of 20 000 replies
// reads 20 MB of blocks. Buffers are kept from run to run (RecordTable::runSpace), so
// the allocator maps them once.
constexpr int32_t kClusterBlocks = 1024;
// Read after a cluster: chains written in one go take neighbouring blocks.
constexpr int32_t kReadAheadBlocks = 7;

}  // namespace

void MemoBlockBatch::clear() {
    clusters_.clear();
    refused_.clear();
    // The buffers of these loads are kept; spares they did not need are let go, so that
    // what is kept never outgrows one run's reads.
    spare_ = std::move(buffers_);
    buffers_.clear();
}

const uint8_t* MemoBlockBatch::block(int32_t b) const {
    auto it = std::upper_bound(clusters_.begin(), clusters_.end(), b,
                               [](int32_t block, const Cluster& c) { return block < c.from; });
    // Clusters may overlap; none holds more than kClusterBlocks blocks.
    while (it != clusters_.begin()) {
        --it;
        if (b - it->from >= kClusterBlocks) break;
        if (b < it->from + it->count) return it->bytes + size_t(b - it->from) * kBlockSize;
    }
    return nullptr;
}

void MemoBlockBatch::load(std::vector<int32_t> wanted, int32_t limit) {
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                [&](int32_t b) { return b < 1 || b >= limit || asked(b); }),
                 wanted.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (size_t i = 0; i < wanted.size();) {
        const int32_t from = wanted[i];
        int32_t to = from;
        while (++i < wanted.size() && wanted[i] - to <= kGapBlocks &&
               wanted[i] - from < kClusterBlocks) {
            to = wanted[i];
        }
        const int32_t ahead = std::min(kReadAheadBlocks, kClusterBlocks - 1 - (to - from));
        readCluster(from, std::min(limit - 1, to + std::max(ahead, 0)));  // at most kClusterBlocks
    }
}

void MemoBlockBatch::readCluster(int32_t from, int32_t to) {
    const size_t blocks = size_t(to - from + 1);
    auto refuse = [&] {
        for (int32_t b = from; b <= to; ++b) {
            if (!block(b)) refused_.insert(b);
        }
    };
    if (locks_.acquireCover(locking::blockRun(from, to)) != Failure::None) return refuse();
    // A kept buffer that is large enough, else one of this cluster's size: a lone chain
    // takes a few kilobytes, not a whole cluster's.
    Buffer bytes;
    auto fits = std::find_if(spare_.rbegin(), spare_.rend(),
                             [&](const Buffer& b) { return b.blocks >= blocks; });
    if (fits != spare_.rend()) {
        bytes = std::move(*fits);
        spare_.erase(std::next(fits).base());
    } else {
        bytes.bytes.reset(new uint8_t[blocks * kBlockSize]);
        bytes.blocks = blocks;
    }
    const int64_t got = file_.readAt(blockOffset(from), bytes.bytes.get(), blocks * kBlockSize);
    locks_.releaseCover();
    // Whole blocks that came back are kept; the rest is read one by one if needed.
    const size_t whole = got < 0 ? 0 : size_t(got) / kBlockSize;
    if (whole > 0) {
        const Cluster cluster{from, int32_t(whole), bytes.bytes.get()};
        auto at = std::upper_bound(clusters_.begin(), clusters_.end(), from,
                                   [](int32_t block, const Cluster& c) { return block < c.from; });
        clusters_.insert(at, cluster);
    }
    buffers_.push_back(std::move(bytes));
    refuse();
}

}  // namespace veskaro::tables
