// The open's repair of what a purge leaves when its process dies part-way: records stored
// twice (RecordWrites.cpp says how). Runs under the table's whole-file lock, so no other
// process is in the middle of a write.
#pragma once

#include <cstdint>
#include <vector>

#include "tables/Failure.h"
#include "tables/RecordTable.h"

namespace veskaro::tables {

// Reads every stored record. For each serial met at more than one place (deleted mark
// aside), the first place keeps the record, and every later copy of the same bytes
// becomes a deleted record that names no memo chain. When the first copy is a write cut
// short, its bytes the same as the later copy's up to a page boundary inside the record
// and different behind it, it takes the later copy's bytes first. Copies that differ
// otherwise are no purge's doing and stay as they are. firsts receives the first block of
// every memo field of every record, as repaired, for the reclaim of lost blocks.
Failure repairTwiceStoredRecords(RecordTable& table, std::vector<int32_t>& firsts);

// The page a torn write is cut at: writes inside one are taken as whole.
inline constexpr uint64_t kTornWritePage = 4096;

}  // namespace veskaro::tables
