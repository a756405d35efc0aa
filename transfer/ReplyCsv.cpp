#include "transfer/ReplyCsv.h"

#include <algorithm>
#include <optional>

#include "platform/Cp936.h"
#include "platform/Utf8.h"
#include "tables/Schema.h"

namespace veskaro::transfer {

namespace {

// Both numbers: a body with line breaks puts the spreadsheet's row and the text's line
// apart, and an operator may look in either.
ReplyCsv placeError(CsvPlace place, ReplyCsvProblem problem, std::string_view what,
                    size_t fieldsFound = 0) {
    ReplyCsv csv;
    csv.error = "CSV row " + std::to_string(place.row) + " (text line " +
                std::to_string(place.line) + "): " + std::string(what);
    csv.problem = problem;
    csv.errorPlace = place;
    csv.fieldsFound = fieldsFound;
    return csv;
}

ReplyCsvProblem problemOf(CsvProblem problem) {
    return problem == CsvProblem::UnterminatedQuote ? ReplyCsvProblem::UnterminatedQuote
                                                    : ReplyCsvProblem::TextAfterQuote;
}

bool isBlank(const CsvRow& row) {
    return std::all_of(row.fields.begin(), row.fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

}  // namespace

ReplyCsv readReplyCsv(std::string_view bytes) {
    std::string_view text = platform::withoutUtf8Bom(bytes);
    const bool utf8 = platform::isValidUtf8(text);
    CsvParse parsed = parseCsv(text);
    if (!parsed.ok()) return placeError(parsed.errorPlace, problemOf(parsed.problem), parsed.error);

    auto toCp936 = [&](const std::string& field) -> std::optional<std::string> {
        if (!utf8) return field;
        return platform::cp936FromUtf8(field);
    };
    std::vector<CsvRow> rows;
    for (CsvRow& row : parsed.rows) {
        if (!isBlank(row)) rows.push_back(std::move(row));
    }
    const bool headerOk = !rows.empty() && rows[0].fields.size() == 2 &&
                          toCp936(rows[0].fields[0]) == tables::schema::kCategoryField &&
                          toCp936(rows[0].fields[1]) == tables::schema::kBodyField;
    if (!headerOk) {
        return placeError(rows.empty() ? CsvPlace{1, 1} : rows[0].place, ReplyCsvProblem::Header,
                          "the header must be \xe5\x88\x86\xe7\xb1\xbb,\xe6\xad\xa3\xe6\x96\x87");
    }

    ReplyCsv result;
    for (size_t i = 1; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        if (row.fields.size() != 2) {
            return placeError(row.place, ReplyCsvProblem::Fields,
                              "expected 2 fields, found " + std::to_string(row.fields.size()),
                              row.fields.size());
        }
        // A table text ends at its first NUL, so one inside a field would lose the rest.
        for (const auto& field : row.fields) {
            if (field.find('\0') != std::string::npos) {
                return placeError(row.place, ReplyCsvProblem::NulByte, "a NUL byte inside a field");
            }
        }
        auto category = toCp936(row.fields[0]);
        auto body = toCp936(row.fields[1]);
        if (!category || !body) {
            return placeError(row.place, ReplyCsvProblem::NotCp936,
                              "text that code page 936 cannot hold");
        }
        result.replies.push_back({std::move(*category), std::move(*body)});
    }
    return result;
}

void appendReplyRow(std::string& csv, std::string_view category, std::string_view body) {
    appendCsvField(csv, platform::utf8FromCp936(category));
    csv += ',';
    appendCsvField(csv, platform::utf8FromCp936(body));
    csv += "\r\n";
}

}  // namespace veskaro::transfer
