// The memo file of a table: chains of 512-byte blocks that hold memo and byte-array
// values, the free list, and the locks that share them between processes.
//
// Damage is refused, never followed: a chain that is not sound (MemoChainWalk.h) fails
// with MemoAccessFailed and a free leaves it alone. A free list that looks wrong is left
// alone and new blocks are appended instead, so no live value is ever overwritten.
//
// A value is never written over the only copy of a stored one: a new value goes into
// blocks no record names (writeNewChain), or, for a one-block value, replaces its block
// in one write (rewriteSingleBlock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/File.h"
#include "tables/ByteLocks.h"
#include "tables/TableFormat.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

struct ChainVerdict;
class MemoBlockBatch;

// One chain's value as a batch read gives it: the value, or why it could not be read.
struct ChainValue {
    Failure failure = Failure::None;
    std::string value;
    bool taken = false;  // value was moved out to a reader
};

class MemoStore {
public:
    MemoStore(std::unique_ptr<platform::File> file, platform::Clock& clock);

    platform::File& file() { return *file_; }
    ByteLocks& locks() { return locks_; }

    // The value of the chain that starts at first (0: empty), its neighbouring blocks
    // read together.
    Failure readChain(int32_t first, std::string& value);
    // The values of many chains, their blocks read together (MemoBlockBatch.h): one
    // entry per first block. A chain whose blocks could not be read together is read on
    // its own, as readChain does.
    std::vector<ChainValue> readChains(const std::vector<int32_t>& firsts);
    // The same through blocks batch holds already, adding those it reads: a run reads the
    // chains of several fields from one batch.
    std::vector<ChainValue> readChains(const std::vector<int32_t>& firsts, MemoBlockBatch& batch);
    // Writes value into blocks that no record names, free blocks first, then new ones at
    // the end, and gives its first block (0 for the empty value). The header goes out
    // before the blocks, so a process that dies in between leaves blocks that nothing
    // holds, which the next open takes back. When a block write fails, the blocks taken
    // go back onto the free list. The caller switches a record to the new chain with one
    // record write and frees the old chain afterwards.
    Failure writeNewChain(std::string_view value, int32_t& first);
    // Rewrites the chain at first, when it is exactly one sound block, with value (1 to
    // 500 bytes) in that block: one write, under the block's lock, which a reader sees
    // whole or not at all. rewritten is false, with nothing written, when the chain is
    // longer or not sound or value does not fit; the caller writes a new chain then.
    Failure rewriteSingleBlock(int32_t first, std::string_view value, bool& rewritten);
    // Frees the sound chains among firsts that share no block with another, in one
    // header update, and trims a free tail.
    Failure freeChains(const std::vector<int32_t>& firsts);
    // The header as stored, read under the memo header lock.
    Failure readHeader(MemoHeader& header);

private:
    struct HeaderState;
    // A chain read one block at a time, each under its own lock: for blocks another
    // process holds some of the neighbours of.
    Failure readChainBlockByBlock(int32_t first, std::string& value);
    // The blocks of the sound chain from first, read under their block locks.
    Failure walkChain(int32_t first, std::vector<int32_t>& blocks);
    // Reads into batch every block the chains from firsts lead to, as far as it can.
    void gatherChains(MemoBlockBatch& batch, const std::vector<int32_t>& firsts, int32_t limit);
    static ChainVerdict walkBatched(const MemoBlockBatch& batch, int32_t first, int32_t limit,
                                    std::string* value, std::vector<int32_t>* blocks, bool& unread);
    Failure chainLimit(int32_t& limit);
    static Failure faultFailure(const ChainVerdict& verdict);
    Failure loadHeader(HeaderState& state);
    Failure takeBlock(HeaderState& state, int32_t& block);
    Failure writeBlock(int32_t block, int32_t prev, int32_t next, std::string_view data);
    // The blocks of a new chain: value's pieces in picked blocks, in chain order.
    Failure writeChainBlocks(const std::vector<int32_t>& picked, std::string_view value);
    // Writes each block as a free block with the given header.
    Failure writeEmptyBlocks(std::vector<std::pair<int32_t, format::BlockHeader>> blocks);
    Failure readBlockHeader(int32_t block, uint8_t (&bytes)[12]);
    // The headers of blocks [from, to], read together when no other process holds one.
    Failure readBlockHeaders(int32_t from, int32_t to, std::vector<format::BlockHeader>& headers);
    Failure patchBlockLink(int32_t block, uint32_t at, int32_t value);
    Failure freeBlocks(HeaderState& state, const std::vector<int32_t>& blocks);
    // Puts blocks onto the free list and writes the header, trimming a free tail when
    // the file's last block is among them.
    Failure freeAndStore(HeaderState& state, const std::vector<int32_t>& blocks);
    Failure trimTail(HeaderState& state);
    // The header of a block, as this operation wrote or read it, else read now.
    Failure knownHeader(HeaderState& state, int32_t block, format::BlockHeader& header);
    Failure writeHeader(HeaderState& state);
    int64_t blocksInFile();

    std::unique_ptr<platform::File> file_;
    ByteLocks locks_;
};

}  // namespace veskaro::tables
