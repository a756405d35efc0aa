// The replies of a spreadsheet saved as CSV: the header 分类,正文, then one reply a row.
// The import reads a file this way and the export writes one that reads back the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/Csv.h"

namespace veskaro::transfer {

// One reply of the CSV file, in CP936.
struct CsvReply {
    std::string category;
    std::string body;
    friend bool operator==(const CsvReply&, const CsvReply&) = default;
};

// What makes a file no reply file: its first bad row's fault.
enum class ReplyCsvProblem {
    None,
    UnterminatedQuote,
    TextAfterQuote,
    Header,    // the first row that is not blank is not 分类,正文
    Fields,    // a row of other than two fields (fieldsFound)
    NulByte,   // a field holds a NUL byte, which would end a table text
    NotCp936,  // a field holds text that code page 936 cannot hold
};

struct ReplyCsv {
    std::vector<CsvReply> replies;
    // Empty when the file is good; else "CSV row N (text line M): WHAT", in UTF-8, the
    // row as the spreadsheet numbers it.
    std::string error;
    ReplyCsvProblem problem = ReplyCsvProblem::None;
    CsvPlace errorPlace;     // the first bad row, and the line where its fault starts
    size_t fieldsFound = 0;  // Fields: how many the row has
    bool ok() const { return error.empty(); }
};

// The file is UTF-8, with or without a byte order mark, or else CP936. Rows whose every
// field is empty (a spreadsheet saves them for blank rows) are passed over, before the
// header too. Any other row must have two fields that CP936 holds and no NUL byte; the
// first one that does not makes the whole file an error, so bad input adds nothing.
ReplyCsv readReplyCsv(std::string_view bytes);

// The header line the export writes, in UTF-8 with its CRLF.
inline constexpr std::string_view kReplyCsvHeader =
    "\xe5\x88\x86\xe7\xb1\xbb,\xe6\xad\xa3\xe6\x96\x87\r\n" /* 分类,正文 */;

// Appends one reply's row as the export writes it: both texts (CP936) in UTF-8, quoted
// where they need it, and CRLF.
void appendReplyRow(std::string& csv, std::string_view category, std::string_view body);

}  // namespace veskaro::transfer
