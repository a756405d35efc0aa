// The replies of a spreadsheet saved as CSV: the header 分类,正文, then one reply a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskaro::edbtool {

// One reply of the CSV file, in CP936.
struct CsvReply {
    std::string category;
    std::string body;
    friend bool operator==(const CsvReply&, const CsvReply&) = default;
};

struct ReplyCsv {
    std::vector<CsvReply> replies;
    // Empty when the file is good; else "CSV row N (text line M): WHAT", in UTF-8, the
    // row as the spreadsheet numbers it.
    std::string error;
    bool ok() const { return error.empty(); }
};

// The file is UTF-8, with or without a byte order mark, or else CP936. Rows whose every
// field is empty (a spreadsheet saves them for blank rows) are passed over, before the
// header too. Any other row must have two fields that CP936 holds and no NUL byte; the
// first one that does not makes the whole file an error, so bad input adds nothing.
ReplyCsv readReplyCsv(std::string_view bytes);

}  // namespace veskaro::edbtool
