#include "tools/edbtool/TableAccess.h"

#include "platform/Cp936.h"
#include "tables/Failure.h"

namespace veskaro::edbtool {

int openTable(tables::TableRegistry& tables, const Invocation& run, std::string_view utf8Path) {
    auto path = run.pathArg(utf8Path, "file name");
    if (!path) return kExitUsage;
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
    bool locked = tables::lastFailure().code == tables::Failure::LockConflict;
    int code = run.tableFailure();
    if (locked) run.err << "another process kept the table locked for " << lockWaitMs << " ms\n";
    return code;
}

bool layerFailed() { return tables::lastFailure().code != tables::Failure::None; }

std::optional<size_t> fieldIndex(const tables::TableInfo& info, std::string_view cp936Name) {
    for (size_t i = 0; i < info.fields.size(); ++i) {
        if (platform::equalsIgnoringCase(info.fields[i].name, cp936Name)) return i;
    }
    return std::nullopt;
}

bool moveToRecord(tables::TableRegistry& tables, int32_t index) {
    tables.goToFirst();
    return index == 0 || tables.skip(index);
}

}  // namespace veskaro::edbtool
