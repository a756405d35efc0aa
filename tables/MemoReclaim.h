// Taking back memo blocks that no chain and no free list holds, as a process that died
// in the middle of a chain write leaves them. Runs at open, under the whole-file locks of
// both files, so no other process is in the middle of a write.
#pragma once

#include <cstdint>
#include <vector>

#include "tables/Failure.h"
#include "tables/RecordTable.h"

namespace veskaro::tables {

// Walks every chain that firsts names (the first blocks of every memo field of every
// stored record) and the free list. When the chains are sound
// but the free list does not hold exactly the blocks no chain holds, the free list is
// written anew from those blocks. A damaged chain, or a block in two chains, leaves the
// file as it is: nothing is taken back on a guess.
Failure reclaimLostBlocks(RecordTable& table, const std::vector<int32_t>& firsts);

}  // namespace veskaro::tables
