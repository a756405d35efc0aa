// Canned replies to and from CSV, so operators can keep them in a spreadsheet.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "tools/edbtool/Commands.h"
#include "tools/edbtool/Csv.h"
#include "tools/edbtool/ReplyImport.h"
#include "tools/edbtool/ReplyTable.h"
#include "tools/edbtool/TableAccess.h"
#include "tools/edbtool/WholeFile.h"

namespace veskaro::edbtool {

using tables::TableInfo;
using tables::TableRegistry;

namespace {

// The CSV header, in UTF-8.
constexpr std::string_view kHeaderUtf8 = "\xe5\x88\x86\xe7\xb1\xbb,\xe6\xad\xa3\xe6\x96\x87\r\n";

std::string lineError(size_t line, std::string_view what) {
    return "CSV line " + std::to_string(line) + ": " + std::string(what);
}

// The replies of a CSV file, in CP936; nullopt after a usage error.
// The file is UTF-8, with or without a byte order mark, or else CP936.
std::optional<std::vector<CsvReply>> readReplies(const Invocation& run, std::string_view bytes) {
    std::string_view text = platform::withoutUtf8Bom(bytes);
    bool utf8 = platform::isValidUtf8(text);
    auto parsed = parseCsv(text);
    if (!parsed.ok()) {
        run.usageError(lineError(parsed.errorLine, parsed.error));
        return std::nullopt;
    }

    auto toCp936 = [&](const std::string& field) -> std::optional<std::string> {
        if (!utf8) return field;
        return platform::cp936FromUtf8(field);
    };
    const auto& rows = parsed.rows;
    bool headerOk = !rows.empty() && rows[0].fields.size() == 2 &&
                    toCp936(rows[0].fields[0]) == tables::schema::kCategoryField &&
                    toCp936(rows[0].fields[1]) == tables::schema::kBodyField;
    if (!headerOk) {
        run.usageError(lineError(rows.empty() ? 1 : rows[0].line,
                                 "the header must be \xe5\x88\x86\xe7\xb1\xbb,"
                                 "\xe6\xad\xa3\xe6\x96\x87"));
        return std::nullopt;
    }

    std::vector<CsvReply> replies;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.fields.size() != 2) {
            run.usageError(lineError(
                row.line, "expected 2 fields, found " + std::to_string(row.fields.size())));
            return std::nullopt;
        }
        // A table text ends at its first NUL, so one inside a field would lose the rest.
        for (const auto& field : row.fields) {
            if (field.find('\0') != std::string::npos) {
                run.usageError(lineError(row.line, "a NUL byte inside a field"));
                return std::nullopt;
            }
        }
        auto category = toCp936(row.fields[0]);
        auto body = toCp936(row.fields[1]);
        if (!category || !body) {
            run.usageError(lineError(row.line, "text that code page 936 cannot hold"));
            return std::nullopt;
        }
        replies.push_back({std::move(*category), std::move(*body)});
    }
    return replies;
}

}  // namespace

int runImportReplies(const Invocation& run) {
    if (run.args.size() != 2) return run.usageError("");
    auto csvPath = run.pathArg(run.args[1], "CSV file name");
    if (!csvPath) return kExitUsage;
    auto& files = platform::nativeFileSystem();
    platform::FileError error = platform::FileError::None;
    auto bytes = readWholeFile(files, *csvPath, error);
    if (!bytes) return run.failure(run.args[1] + ": " + std::string(describeFileError(error)));
    // The whole file is checked before the table is touched, so bad input adds nothing.
    auto replies = readReplies(run, *bytes);
    if (!replies) return kExitUsage;

    TableRegistry tables(files, platform::systemClock());
    ReplyImport import(run, tables, platform::systemClock());
    int code = import.open(run.args[0]);
    if (code != kExitOk) return code;
    return import.add(*replies);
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
    auto fields = replyFields(info);
    if (!fields) return notAReplyTable(run);

    // A byte order mark, so spreadsheet programs take the file as UTF-8.
    std::string csv(platform::kUtf8Bom);
    csv += kHeaderUtf8;
    tables.goToFirst();
    bool readFailed = false;
    const bool walked = tables.walk([&] {
        auto serial = tables.readSerial();
        if (!serial) {
            readFailed = true;
            return false;
        }
        if (*serial < 0) return true;
        auto category = tables.readFieldAt(fields->category);
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        auto body = tables.readFieldAt(fields->body);
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        appendCsvField(csv, platform::utf8FromCp936(category.asBytes()));
        csv += ',';
        appendCsvField(csv, platform::utf8FromCp936(body.asBytes()));
        csv += "\r\n";
        return true;
    });
    if (!walked || readFailed) return run.tableFailure();

    if (!csvPath) {
        run.out << csv;
        return kExitOk;
    }
    platform::FileError error = platform::FileError::None;
    if (!writeWholeFile(files, *csvPath, csv, error)) {
        return run.failure(run.args[1] + ": " + std::string(describeFileError(error)));
    }
    return kExitOk;
}

}  // namespace veskaro::edbtool
