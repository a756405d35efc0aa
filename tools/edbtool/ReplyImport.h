// Adding a spreadsheet's replies to a reply table that other processes may be using at
// the same time: a step that another process's lock refuses is tried again for a while.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "tables/TableInfo.h"
#include "tables/TableRegistry.h"
#include "tools/edbtool/Invocation.h"
#include "tools/edbtool/LockWait.h"
#include "tools/edbtool/ReplyCsv.h"
#include "tools/edbtool/ReplyTable.h"

namespace veskaro::edbtool {

// Each step that another process's lock refuses is retried: the open and the scan for the
// largest number for up to kOpenWaitMs, one add for up to kLockWaitMs. Both calls return
// the exit code, after reporting a failure.
class ReplyImport {
public:
    ReplyImport(const Invocation& run, tables::TableRegistry& tables, platform::Clock& clock)
        : run_(run), tables_(tables), clock_(clock) {}

    // Opens the reply table at a UTF-8 path and notes the largest 编号 stored and the
    // record count, which the numbering starts above, and the 分类 and 正文 of every
    // reply not deleted. A reply whose texts are damaged is not noted.
    int open(std::string_view utf8Path);
    // Adds the replies in order, pausing kSharePauseMs after each kShareSliceMs, but
    // skips each one whose 分类 and 正文 both equal those of a reply noted at the open or
    // added (or skipped) before, so an import run again after a failure or a kill adds
    // only what is missing. An add that fails for another reason, or stays refused for
    // kLockWaitMs, ends the import with "added i of n replies", n not counting skips.
    int add(const std::vector<CsvReply>& replies);
    // How many replies the adds so far skipped.
    size_t skipped() const { return skipped_; }

private:
    const Invocation& run_;
    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    tables::TableInfo info_;
    ReplyFields fields_;
    double largest_ = 0;
    int32_t count_ = 0;
    std::set<std::pair<std::string, std::string>> known_;  // (分类, 正文)
    size_t skipped_ = 0;
};

}  // namespace veskaro::edbtool
