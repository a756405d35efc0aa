// Comma-separated values after RFC 4180: fields in double quotes may hold commas, quotes
// (doubled) and line breaks. Records end with CRLF, LF or CR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskaro::transfer {

// Where a record stands: the row a spreadsheet shows it on (records, an empty line
// counting as an empty row) and the text line it starts on. A quoted line break moves
// the line on but not the row.
struct CsvPlace {
    size_t row = 0;   // 1-based
    size_t line = 0;  // 1-based
};

struct CsvRow {
    CsvPlace place;  // where the record starts
    std::vector<std::string> fields;
};

// What stopped a parse.
enum class CsvProblem { None, UnterminatedQuote, TextAfterQuote };

struct CsvParse {
    std::vector<CsvRow> rows;
    std::string error;  // empty when the text parsed
    CsvProblem problem = CsvProblem::None;
    CsvPlace errorPlace;  // the record's row, and the line where the problem starts
    bool ok() const { return error.empty(); }
};

// Every record of text, the header included. Empty lines carry no record and are
// skipped. Works on UTF-8 and on CP936 alike: no trail byte of either is a quote, a
// comma or a line break.
CsvParse parseCsv(std::string_view text);

// Appends field, quoted when it holds a comma, a quote or a line break.
void appendCsvField(std::string& out, std::string_view field);

}  // namespace veskaro::transfer
