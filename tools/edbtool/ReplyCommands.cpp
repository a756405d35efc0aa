// Canned replies to and from CSV, so operators can keep them in a spreadsheet.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Cp936.h"
#include "tools/edbtool/Commands.h"
#include "tools/edbtool/Csv.h"
#include "tools/edbtool/TableAccess.h"
#include "platform/Utf8.h"
#include "tools/edbtool/WholeFile.h"

namespace veskaro::edbtool {

using tables::FieldKind;
using tables::TableInfo;
using tables::TableRegistry;

namespace {

// Field names of the reply table and the CSV header, in CP936 and in UTF-8.
constexpr std::string_view kNumberName = "\xb1\xe0\xba\xc5";    // 编号
constexpr std::string_view kCategoryName = "\xb7\xd6\xc0\xe0";  // 分类
constexpr std::string_view kBodyName = "\xd5\xfd\xce\xc4";      // 正文
constexpr std::string_view kHeaderUtf8 = "\xe5\x88\x86\xe7\xb1\xbb,\xe6\xad\xa3\xe6\x96\x87\r\n";

struct ReplyFields {
    size_t number = 0;
    size_t category = 0;
    size_t body = 0;
};

bool holdsText(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::Memo; }

std::optional<ReplyFields> replyFields(const TableInfo& info) {
    auto number = fieldIndex(info, kNumberName);
    auto category = fieldIndex(info, kCategoryName);
    auto body = fieldIndex(info, kBodyName);
    if (!number || !category || !body) return std::nullopt;
    if (!tables::isNumeric(info.fields[*number].kind) || !holdsText(info.fields[*category].kind) ||
        !holdsText(info.fields[*body].kind)) {
        return std::nullopt;
    }
    return ReplyFields{*number, *category, *body};
}

int notAReplyTable(const Invocation& run) {
    return run.failure(
        "not a reply table: it needs a numeric field \xe7\xbc\x96\xe5\x8f\xb7 and text or memo "
        "fields \xe5\x88\x86\xe7\xb1\xbb and \xe6\xad\xa3\xe6\x96\x87");
}

std::string lineError(size_t line, std::string_view what) {
    return "CSV line " + std::to_string(line) + ": " + std::string(what);
}

// The replies of a CSV file as CP936 (category, body) pairs; nullopt after a usage error.
// The file is UTF-8, with or without a byte order mark, or else CP936.
std::optional<std::vector<std::pair<std::string, std::string>>> readReplies(
    const Invocation& run, std::string_view bytes) {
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
                    toCp936(rows[0].fields[0]) == std::string(kCategoryName) &&
                    toCp936(rows[0].fields[1]) == std::string(kBodyName);
    if (!headerOk) {
        run.usageError(lineError(rows.empty() ? 1 : rows[0].line,
                                 "the header must be \xe5\x88\x86\xe7\xb1\xbb,"
                                 "\xe6\xad\xa3\xe6\x96\x87"));
        return std::nullopt;
    }

    std::vector<std::pair<std::string, std::string>> replies;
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
        replies.emplace_back(std::move(*category), std::move(*body));
    }
    return replies;
}

// The largest number any stored record carries, deleted ones included; -infinity when
// there is none.
std::optional<double> largestNumber(TableRegistry& tables, size_t numberField) {
    double largest = -std::numeric_limits<double>::infinity();
    bool readFailed = false;
    tables.goToFirst();
    const bool walked = tables.walk([&] {
        double number = tables.readFieldAt(numberField).asNumber();
        if (layerFailed()) {
            readFailed = true;
            return false;
        }
        if (!std::isnan(number)) largest = std::max(largest, number);
        return true;
    });
    if (!walked || readFailed) return std::nullopt;
    return largest;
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
    auto opened = openAndDescribe(tables, run, run.args[0]);
    if (opened.code != kExitOk) return opened.code;
    const TableInfo& info = opened.info;
    auto fields = replyFields(info);
    if (!fields) return notAReplyTable(run);

    auto largest = largestNumber(tables, fields->number);
    if (!largest) return run.tableFailure();
    int32_t count = tables.recordCount();
    if (layerFailed()) return run.tableFailure();
    for (size_t i = 0; i < replies->size(); ++i) {
        // One more than both the count and every stored number, so numbers keep rising.
        double number = std::max(static_cast<double>(count), *largest) + 1;
        tables::FieldArgs values(info.fields.size());
        values[fields->number] = tables::FieldValue::real(number);
        values[fields->category] = tables::FieldValue::text((*replies)[i].first);
        values[fields->body] = tables::FieldValue::text((*replies)[i].second);
        if (!tables.addRecord(values)) {
            int code = run.tableFailure();
            run.err << "added " << i << " of " << replies->size() << " replies\n";
            return code;
        }
        *largest = std::max(*largest, number);
        count = tables.recordCount();
        if (layerFailed()) return run.tableFailure();
    }
    return kExitOk;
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
    auto opened = openAndDescribe(tables, run, run.args[0]);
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
