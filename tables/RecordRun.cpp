#include "tables/RecordRun.h"

#include "tables/TableFormat.h"

namespace veskaro::tables {

uint8_t* RecordRun::start(int32_t first, int32_t n, int32_t recordSize) {
    first_ = first;
    count_ = n;
    recordSize_ = recordSize;
    bytes_.resize(size_t(n) * size_t(recordSize));
    chains_.clear();
    if (blocks_) blocks_->clear();
    return bytes_.data();
}

const uint8_t* RecordRun::record(int32_t index) const {
    return &bytes_[size_t(index - first_) * size_t(recordSize_)];
}

ChainValue& RecordRun::chain(MemoStore& memo, const std::vector<Field>& fields, size_t fieldIndex,
                             int32_t index) {
    if (chains_.size() < fields.size()) chains_.resize(fields.size());
    std::vector<ChainValue>& values = chains_[fieldIndex];
    if (values.empty() && count_ > 0) {
        std::vector<int32_t> firsts(static_cast<size_t>(count_));
        for (int32_t i = 0; i < count_; ++i) {
            firsts[size_t(i)] = format::loadI32(record(first_ + i) + fields[fieldIndex].offset);
        }
        if (!blocks_) blocks_ = std::make_unique<MemoBlockBatch>(memo.file(), memo.locks());
        values = memo.readChains(firsts, *blocks_);
    }
    return values[size_t(index - first_)];
}

}  // namespace veskaro::tables
