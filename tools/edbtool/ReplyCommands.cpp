// Canned replies to and from CSV, so operators can keep them in a spreadsheet. The reading,
// the checks, the import's rules and the export's writing are the program's own too
// (transfer/).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "tools/edbtool/Commands.h"
#include "tools/edbtool/ReplyImport.h"
#include "tools/edbtool/TableAccess.h"
#include "transfer/ReplyCsv.h"
#include "transfer/ReplyExport.h"
#include "transfer/ReplyFields.h"
#include "transfer/WholeFile.h"

namespace veskaro::edbtool {

using tables::TableInfo;
using tables::TableRegistry;
using transfer::describeFileError;

int runImportReplies(const Invocation& run) {
    if (run.args.size() != 2) return run.usageError("");
    auto csvPath = run.pathArg(run.args[1], "CSV file name");
    if (!csvPath) return kExitUsage;
    auto& files = platform::nativeFileSystem();
    platform::FileError error = platform::FileError::None;
    // Read-only and shared, so a file still open in a spreadsheet program imports.
    auto bytes = transfer::readWholeFile(files, *csvPath, error);
    if (!bytes) return run.failure(run.args[1] + ": " + std::string(describeFileError(error)));
    // The whole file is checked before the table is touched, so bad input adds nothing.
    transfer::ReplyCsv csv = transfer::readReplyCsv(*bytes);
    if (!csv.ok()) return run.usageError(csv.error);

    TableRegistry tables(files, platform::systemClock());
    ReplyImport import(run, tables, platform::systemClock());
    int code = import.open(run.args[0]);
    if (code != kExitOk) return code;
    code = import.add(csv.replies);
    // Said also after a failed add: the run again skips what this one added.
    if (import.skipped() > 0) {
        // 跳过 N 条已有的回复
        run.out << "\xe8\xb7\xb3\xe8\xbf\x87 " << import.skipped()
                << " \xe6\x9d\xa1\xe5\xb7\xb2\xe6\x9c\x89\xe7\x9a\x84\xe5\x9b\x9e\xe5\xa4\x8d\n";
    }
    return code;
}

int runExportReplies(const Invocation& run) {
    if (run.args.empty() || run.args.size() > 2) return run.usageError("");
    std::optional<std::string> csvPath;
    if (run.args.size() == 2) {
        csvPath = run.pathArg(run.args[1], "CSV file name");
        if (!csvPath) return kExitUsage;
    }
    auto& files = platform::nativeFileSystem();
    TableRegistry tables(files, platform::systemClock());
    // A writer on a shared table locks it for a moment at a time: the export waits.
    auto opened = openAndDescribeWaiting(tables, run, run.args[0], platform::systemClock());
    if (opened.code != kExitOk) return opened.code;
    const TableInfo& info = opened.info;
    auto fields = transfer::replyFields(info);
    if (!fields) return notAReplyTable(run);

    auto exported = transfer::exportReplies(tables, *fields);
    if (!exported) return run.tableFailure();

    if (!csvPath) {
        run.out << exported->csv;
        return kExitOk;
    }
    platform::FileError error = platform::FileError::None;
    if (!transfer::writeWholeFile(files, *csvPath, exported->csv, error)) {
        return run.failure(run.args[1] + ": " + std::string(describeFileError(error)));
    }
    return kExitOk;
}

}  // namespace veskaro::edbtool
