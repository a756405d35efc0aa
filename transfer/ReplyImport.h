// Adding a spreadsheet's replies to a reply table that other processes may be using at
// the same time: a step that another process's lock refuses is tried again for a while.
// `edbtool import-replies` and the program's 导入回复… both import through this.
//
// Threads: the calling thread's; each try of a step runs through the TableStep given
// (the program's takes the tables' turn for it), and the waits between tries hold nothing.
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
#include "transfer/LockWait.h"
#include "transfer/ReplyCsv.h"
#include "transfer/ReplyFields.h"
#include "transfer/TableTrouble.h"

namespace veskaro::transfer {

// Each step that another process's lock refuses is retried: the open, the header's read
// and the scan for the largest number for up to kOpenWaitMs each, one add for up to
// kLockWaitMs. A failed call gives the trouble; the import stops there.
class ReplyImport {
public:
    // step runs each try; by default as it is.
    ReplyImport(tables::TableRegistry& tables, platform::Clock& clock, TableStep step = {});

    // Opens the reply table at path (path text), with no alias, as the current table,
    // then begins as begin does.
    TableTrouble open(std::string_view path);
    // On the current table (the step selects it): notes the largest 编号 stored and the
    // record count, which the numbering starts above, and the 分类 and 正文 of every
    // reply not deleted. A reply whose texts are damaged is not noted. notAReplyTable
    // for a table without the reply fields.
    TableTrouble begin();
    // Adds the replies in order, pausing kSharePauseMs after each kShareSliceMs, but
    // skips each one whose 分类 and 正文 both equal those of a reply noted at the begin or
    // added (or skipped) before, so an import run again after a failure or a kill adds
    // only what is missing. An add that fails for another reason, or stays refused for
    // kLockWaitMs, ends the import: added() of toAdd() are stored then.
    TableTrouble add(const std::vector<CsvReply>& replies);
    // How many replies the adds so far skipped; how many the last add stored, and how
    // many it was to store (skips not counted).
    size_t skipped() const { return skipped_; }
    size_t added() const { return added_; }
    size_t toAdd() const { return toAdd_; }

private:
    bool tryStep(uint32_t boundMs, const std::function<bool()>& attempt, bool* waited = nullptr);

    tables::TableRegistry& tables_;
    platform::Clock& clock_;
    TableStep step_;
    tables::TableInfo info_;
    ReplyFields fields_;
    double largest_ = 0;
    int32_t count_ = 0;
    std::set<std::pair<std::string, std::string>> known_;  // (分类, 正文)
    size_t skipped_ = 0;
    size_t added_ = 0;
    size_t toAdd_ = 0;
};

}  // namespace veskaro::transfer
