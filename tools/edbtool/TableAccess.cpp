/*
 * Opens tables for the commands, describes them and places the cursor. Failures are reported here,
 * where they occur, so a caller only passes the exit code on. The waiting variant repeats its
 * steps while another process holds a lock.
 */
#include "tools/edbtool/TableAccess.h"

#include "tables/Failure.h"

namespace veskaro::edbtool {

int openTable(tables::TableRegistry& tables, const Invocation& run, std::string_view utf8Path) {
    auto path = run.pathArg(utf8Path, "file name");
    if (!path) return kExitUsage;
    // Only a result of 1 counts as opened.
    if (tables.open(*path, "") != 1) return run.tableFailure();
    return kExitOk;
}

OpenedTable openAndDescribe(tables::TableRegistry& tables, const Invocation& run,
                            std::string_view utf8Path) {
    OpenedTable opened;
    opened.code = openTable(tables, run, utf8Path);
    if (opened.code != kExitOk) return opened;
    auto info = tables.describe();
    if (!info) {
        opened.code = run.tableFailure();
        return opened;
    }
    opened.info = std::move(*info);
    return opened;
}

OpenedTable openAndDescribeWaiting(tables::TableRegistry& tables, const Invocation& run,
                                   std::string_view utf8Path, platform::Clock& clock) {
    OpenedTable opened;
    auto path = run.pathArg(utf8Path, "file name");
    if (!path) {
        opened.code = kExitUsage;
        return opened;
    }
    std::optional<tables::TableInfo> info;
    // The header is read only after the open succeeded. Each step is given the full kOpenWaitMs,
    // so the two waits can add up.
    if (!retryWhileLocked(clock, kOpenWaitMs, [&] { return tables.open(*path, "") == 1; }) ||
        !retryWhileLocked(clock, kOpenWaitMs,
                          [&] { return (info = tables.describe()).has_value(); })) {
        opened.code = waitedTableFailure(run, kOpenWaitMs);
        return opened;
    }
    opened.info = std::move(*info);
    return opened;
}

int waitedTableFailure(const Invocation& run, uint32_t lockWaitMs) {
    return reportTrouble(run, transfer::troubleAfterWait(lockWaitMs));
}

int reportTrouble(const Invocation& run, const transfer::TableTrouble& trouble) {
    // Handled first, because this trouble has its own message and its failure code is not used.
    if (trouble.notAReplyTable) return notAReplyTable(run);
    int code = run.tableFailure(trouble.code);
    // Zero means that a lock was not the reason, so no extra line is printed.
    if (trouble.lockedForMs > 0) {
        run.err << "another process kept the table locked for " << trouble.lockedForMs << " ms\n";
    }
    return code;
}

int notAReplyTable(const Invocation& run) {
    return run.failure(
        "not a reply table: it needs a numeric field \xe7\xbc\x96\xe5\x8f\xb7 and text or memo "
        "fields \xe5\x88\x86\xe7\xb1\xbb and \xe6\xad\xa3\xe6\x96\x87");
}

// Index 3 goes to the first record and skips 3. Index 0 needs no skip and returns true without
// checking that a record is there.
bool moveToRecord(tables::TableRegistry& tables, int32_t index) {
    tables.goToFirst();
    return index == 0 || tables.skip(index);
}

}  // namespace veskaro::edbtool
