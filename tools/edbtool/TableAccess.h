// Steps every table command shares: open the named file, learn its fields, find a field
// by name and put the cursor on a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Clock.h"
#include "tables/TableInfo.h"
#include "tables/TableRegistry.h"
#include "tools/edbtool/Invocation.h"
#include "transfer/LockWait.h"
#include "transfer/ReplyFields.h"
#include "transfer/TableTrouble.h"

namespace veskaro::edbtool {

using transfer::fieldIndex;
using transfer::kLockWaitMs;
using transfer::kOpenWaitMs;
using transfer::layerFailed;
using transfer::retryWhileLocked;

// Opens the table at a UTF-8 path, with no alias, as the current table. Returns kExitOk,
// or the exit code after reporting why not.
int openTable(tables::TableRegistry& tables, const Invocation& run, std::string_view utf8Path);

// A table opened by openAndDescribe: its header and fields, or the exit code after
// reporting why it could not be opened.
struct OpenedTable {
    int code = kExitOk;
    tables::TableInfo info;
};

// Opens the table at a UTF-8 path, as openTable does, and reads its header and fields.
OpenedTable openAndDescribe(tables::TableRegistry& tables, const Invocation& run,
                            std::string_view utf8Path);

// As openAndDescribe, but the open and the header read wait out another process's lock
// for up to kOpenWaitMs (retryWhileLocked); past that, the failure says whose lock it was.
// An open that a lock refused has added nothing, so any command may use it.
OpenedTable openAndDescribeWaiting(tables::TableRegistry& tables, const Invocation& run,
                                   std::string_view utf8Path, platform::Clock& clock);

// The table failure, with a line saying that another process kept the table locked for
// lockWaitMs when the reason is a refused lock. Returns kExitFailure.
int waitedTableFailure(const Invocation& run, uint32_t lockWaitMs);

// Reports a step's trouble: a table without reply fields as notAReplyTable does, else
// the failure as tableFailure does, with a line saying how long another process kept the
// table locked when that was the reason. Returns kExitFailure.
int reportTrouble(const Invocation& run, const transfer::TableTrouble& trouble);

// Reports a table that has no reply fields; returns kExitFailure.
int notAReplyTable(const Invocation& run);

// Puts the cursor on the record at index: go to first, then skip forward. An index past
// the records leaves the cursor after the last one, where writes fail in the layer.
bool moveToRecord(tables::TableRegistry& tables, int32_t index);

}  // namespace veskaro::edbtool
