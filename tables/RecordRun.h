// The records a find or a walk offers from one run, read in one call, and the values of
// their memo chains: the first time a memo field of one of them is read, that field's
// chains are read for every record of the run together.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tables/MemoBlockBatch.h"
#include "tables/MemoStore.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

class RecordRun {
public:
    // Makes room for n records from index first; data() is where they are read to.
    uint8_t* start(int32_t first, int32_t n, int32_t recordSize);
    // Keeps the first n records only (those that were read whole).
    void keep(int32_t n) { count_ = n; }
    int32_t first() const { return first_; }
    int32_t count() const { return count_; }
    const uint8_t* record(int32_t index) const;

    // The value of the chain that field fieldIndex of record index names; a reader may
    // move the value out and mark it taken.
    ChainValue& chain(MemoStore& memo, const std::vector<Field>& fields, size_t fieldIndex,
                      int32_t index);

private:
    int32_t first_ = 0;
    int32_t count_ = 0;
    int32_t recordSize_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<std::vector<ChainValue>> chains_;  // per field; empty until asked for
    // The memo blocks read for this run: the chains of a record's fields lie side by side.
    std::unique_ptr<MemoBlockBatch> blocks_;
};

}  // namespace veskaro::tables
