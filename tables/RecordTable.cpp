#include "tables/RecordTable.h"

#include "platform/Cp936.h"

namespace veskaro::tables {

std::optional<size_t> RecordTable::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (platform::equalsIgnoringCase(fields[i].name, name)) return i;
    }
    return std::nullopt;
}

Failure RecordTable::readCounts(int32_t& count, int32_t& nextSerial) {
    uint8_t pair[8];
    if (file_->readAt(format::kCountOffset, pair, sizeof pair) != int64_t(sizeof pair)) {
        return Failure::CountReadFailed;
    }
    count = format::loadI32(pair);
    nextSerial = format::loadI32(pair + 4);
    return Failure::None;
}

Failure RecordTable::writeCounts(int32_t count, int32_t nextSerial) {
    uint8_t pair[8];
    format::storeI32(pair, count);
    format::storeI32(pair + 4, nextSerial);
    return file_->writeAt(format::kCountOffset, pair, sizeof pair) ? Failure::None
                                                                   : failureOf(file_->error());
}

Failure RecordTable::readRecords(int32_t index, int32_t n, uint8_t* out) {
    const uint64_t size = uint64_t(n) * uint64_t(recordSize);
    int64_t got = file_->readAt(recordOffset(index), out, size);
    if (got < 0) return failureOf(file_->error());
    return uint64_t(got) == size ? Failure::None : Failure::RecordReadFailed;
}

Failure RecordTable::writeRecords(int32_t index, int32_t n, const uint8_t* bytes) {
    const uint64_t size = uint64_t(n) * uint64_t(recordSize);
    return file_->writeAt(recordOffset(index), bytes, size) ? Failure::None
                                                            : failureOf(file_->error());
}

}  // namespace veskaro::tables
