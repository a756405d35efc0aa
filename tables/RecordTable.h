// One open table: its files, its field list, its cursor and its locks, with the
// record-level reads and writes that the registry's operations are built from. Every
// read and write goes straight to the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "tables/ByteLocks.h"
#include "tables/LockProtocol.h"
#include "tables/MemoStore.h"
#include "tables/RecordRun.h"
#include "tables/TableFormat.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

class RecordTable {
public:
    RecordTable(std::unique_ptr<platform::File> file, platform::Clock& clock)
        : file_(std::move(file)), locks_(*file_, clock) {}

    std::string fullPath;
    std::string title;
    std::string alias;
    int32_t version = 0;
    int32_t recordSize = 0;
    std::vector<Field> fields;
    std::unique_ptr<MemoStore> memo;  // null when no field needs one

    int32_t cursor = 0;
    // While a find or a walk offers a record: its bytes, and the run they were read in.
    const uint8_t* candidate = nullptr;
    RecordRun* run = nullptr;
    // The run finds and walks read into, kept so its buffers serve the next one.
    RecordRun runSpace;

    platform::File& file() { return *file_; }
    ByteLocks& locks() { return locks_; }

    uint64_t dataStart() const { return format::dataStart(int32_t(fields.size())); }
    uint64_t recordOffset(int32_t index) const {
        return dataStart() + uint64_t(index) * uint64_t(recordSize);
    }
    // First field whose name matches, ignoring letter case.
    std::optional<size_t> fieldIndex(std::string_view name) const;

    Failure lockHeader(uint32_t retryMs = 0) {
        return locks_.acquire(locking::kTableHeaderByte, retryMs);
    }
    void unlockHeader() { locks_.release(locking::kTableHeaderByte); }
    Failure lockRecord(int32_t index) { return locks_.acquire(recordLockByte(index)); }
    void unlockRecord(int32_t index) { locks_.release(recordLockByte(index)); }
    // Records [first, first + n) under one lock, n at least 1.
    Failure lockRecordRun(int32_t first, int32_t n) {
        return locks_.acquireCover(locking::recordRun(dataStart(), recordSize, first, n));
    }

    // recordCount and nextSerial as stored (the caller holds the header lock).
    Failure readCounts(int32_t& count, int32_t& nextSerial);
    Failure writeCounts(int32_t count, int32_t nextSerial);
    // Reads records [index, index + n) whole into out; a record not there whole fails
    // with RecordReadFailed. The caller holds their locks.
    Failure readRecords(int32_t index, int32_t n, uint8_t* out);
    Failure writeRecords(int32_t index, int32_t n, const uint8_t* bytes);

private:
    uint64_t recordLockByte(int32_t index) const {
        return locking::recordByte(dataStart(), recordSize, index);
    }

    std::unique_ptr<platform::File> file_;
    ByteLocks locks_;
};

}  // namespace veskaro::tables
