// Memo blocks read many at a time. The blocks a set of chains needs are gathered into
// clusters of neighbouring blocks, and each cluster is read in one call under one lock
// over all of its block lock bytes, so a reader holds at one moment every block lock
// that reading the blocks one by one would take in turn. A cluster in which another
// process holds a block is left unread; its chains are then read block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/File.h"
#include "tables/ByteLocks.h"

namespace veskaro::tables {

class MemoBlockBatch {
public:
    MemoBlockBatch(platform::File& file, ByteLocks& locks) : file_(file), locks_(locks) {}

    // Reads the wanted blocks below limit that were not asked for before, with a few
    // blocks after each cluster, where a chain's next blocks usually lie.
    void load(std::vector<int32_t> wanted, int32_t limit);

    // Forgets every block read; the buffers of the loads since the last clear are kept
    // for the next loads.
    void clear();

    // The 512 bytes of a block that was read, or null.
    const uint8_t* block(int32_t b) const;
    // Whether load was asked for b already (read or not).
    bool asked(int32_t b) const { return block(b) || refused_.count(b) != 0; }

private:
    void readCluster(int32_t from, int32_t to);  // blocks [from, to]

    platform::File& file_;
    ByteLocks& locks_;
    struct Cluster {
        int32_t from = 0;
        int32_t count = 0;  // whole blocks read
        const uint8_t* bytes = nullptr;
    };
    struct Buffer {
        std::unique_ptr<uint8_t[]> bytes;
        size_t blocks = 0;
    };
    std::vector<Cluster> clusters_;  // by first block
    std::vector<Buffer> buffers_;    // the clusters' bytes, never moved
    std::vector<Buffer> spare_;
    std::unordered_set<int32_t> refused_;
};

}  // namespace veskaro::tables
