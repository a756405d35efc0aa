// The process's open record tables, the current table and its cursor, and every record
// operation. Operations other than open and select work on the current table. Each one
// sets this thread's failure reason (tables/Failure.h). The registry takes no lock of its
// own: callers on different threads serialise their sequences of operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "tables/FieldValue.h"
#include "tables/TableInfo.h"

namespace veskaro::tables {

class RecordTable;

class TableRegistry {
public:
    TableRegistry(platform::FileSystem& files, platform::Clock& clock);
    ~TableRegistry();
    TableRegistry(const TableRegistry&) = delete;
    TableRegistry& operator=(const TableRegistry&) = delete;

    // The registry of this process, on the platform's files and clock.
    static TableRegistry& process();

    // Held by a thread for each whole sequence of operations (select, go to first, then
    // find, read or write), so that sequences of several threads never interleave.
    std::mutex& sequences() { return sequences_; }

    // Opens an existing table file (and its memo file) under an alias; 1 or 0.
    int open(std::string_view path, std::string_view alias);
    bool select(std::string_view name);
    void goToFirst();
    bool skip(int32_t step = 1);
    bool isAfterLast();
    bool find(const std::function<bool()>& predicate);
    // Offers each record from the cursor (or the first, when it is before the first) to
    // the last, in storage order, with the cursor on it; readField and readSerial inside
    // visit read a copy of it, and visit calls no other operation. Records are read in
    // runs, each under the header lock (retried as the count's is) and one lock over all
    // of its record bytes, both released before its records are offered; a run in which
    // another process holds a record goes record by record. visit returns false to stop
    // on its record, with the failure reason as visit left it. True when visit stopped it
    // or every record was offered, leaving the cursor after the last; false when a count,
    // lock or read failed, with the cursor on the record it failed at.
    bool walk(const std::function<bool()>& visit);
    FieldValue readField(std::string_view name);
    // The current table's record count as stored; 0 with the failure reason when
    // there is no current table or its count cannot be read.
    int32_t recordCount();

    bool addRecord(const FieldArgs& values);
    bool modifyRecord(const FieldArgs& values);
    bool deleteRecord();
    bool purgeDeleted();

    // For tools: the current table's cursor (0 without one), the field at a position of
    // the field list, the current record's serial, and the header as it stands in the file.
    int32_t cursor() const;
    FieldValue readFieldAt(size_t fieldIndex);
    std::optional<int32_t> readSerial();
    std::optional<TableInfo> describe();

private:
    RecordTable* current();
    FieldValue readFieldOf(RecordTable& table, size_t fieldIndex);
    std::optional<int32_t> countWithRetry(RecordTable& table);

    platform::FileSystem& files_;
    platform::Clock& clock_;
    std::vector<std::unique_ptr<RecordTable>> tables_;
    std::optional<size_t> current_;
    std::mutex sequences_;
};

}  // namespace veskaro::tables
