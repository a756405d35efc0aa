// Adding a spreadsheet's replies to a reply table that other processes may be using at
// the same time: a step that another process's lock refuses is tried again for a while.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "tables/TableInfo.h"
#include "tables/TableRegistry.h"
#include "tools/edbtool/Invocation.h"
#include "tools/edbtool/LockWait.h"
#include "tools/edbtool/ReplyTable.h"

namespace veskaro::edbtool {

// One reply of the CSV file, in CP936.
struct CsvReply {
    std::string category;
    std::string body;
};

// Each step that another process's lock refuses is retried: the open and the scan for the
// largest number for up to kOpenWaitMs, one add for up to kLockWaitMs. Both calls return
// the exit code, after reporting a failure.
class ReplyImport {
public:
    ReplyImport(const Invocation& run, tables::TableRegistry& tables, platform::Clock& clock)
        : run_(run), tables_(tables), clock_(clock) {}

    // Opens the reply table at a UTF-8 path and notes the largest 编号 stored and the
    // record count, which the numbering starts above.
    int open(std::string_view utf8Path);
    // Adds the replies in order, pausing kSharePauseMs after each kShareSliceMs. An add
    // that fails for another reason, or stays refused for kLockWaitMs, ends the import
    // with "added i of n replies".
    int add(const std::vector<CsvReply>& replies);

private:
    const Invocation& run_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    tables::TableInfo info_;
    ReplyFields fields_;
    double largest_ = 0;
    int32_t count_ = 0;
};

}  // namespace veskaro::edbtool
