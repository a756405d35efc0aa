// The replies of a spreadsheet's CSV file, in process: the encodings, blank rows, and the
// row and line that an error names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp936.h"
#include "transfer/ReplyCsv.h"
#include "transfer/TransferTexts.h"

namespace veskaro::transfer {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::string cp936(const char* utf8) { return *platform::cp936FromUtf8(utf8); }

TEST(ReplyCsv, ReadsReplies_InEveryEncoding_PassingOverBlankRows) {
    const std::vector<CsvReply> afterSale{{cp936("售后"), cp936("退货流程")}};
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<CsvReply> replies;
    };
    const std::vector<Case> cases = {
        {"UTF-8", "分类,正文\r\n售后,退货流程\r\n", afterSale},
        {"UTF-8 with BOM", kBom + "分类,正文\r\n售后,退货流程\r\n", afterSale},
        {"GBK",
         "\xb7\xd6\xc0\xe0,\xd5\xfd\xce\xc4\r\n"
         "\xca\xdb\xba\xf3,\xcd\xcb\xbb\xf5\xc1\xf7\xb3\xcc\r\n",
         afterSale},
        {"blank rows between and after", "分类,正文\r\n,\r\n售后,退货流程\r\n,\r\n,,\r\n\r\n",
         afterSale},
        {"blank rows before the header", ",\r\n\"\",\"\"\r\n分类,正文\r\n售后,退货流程\r\n",
         afterSale},
        {"a blank row of one field, the empty line", "分类,正文\r\n\r\n售后,退货流程\r\n",
         afterSale},
        {"half-empty rows are replies", "分类,正文\r\n,b\r\na,\r\n", {{"", "b"}, {"a", ""}}},
        {"only blank rows after the header", "分类,正文\r\n,\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyCsv csv = readReplyCsv(c.bytes);
        EXPECT_TRUE(csv.ok()) << csv.error;
        EXPECT_EQ(csv.replies, c.replies);
    }
}

TEST(ReplyCsv, NamesTheSpreadsheetRowAndTheTextLine_OfTheFirstBadRow) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"unterminated quote", "分类,正文\r\na,b\r\nc,\"never\r\nclosed\r\n",
         "CSV row 3 (text line 3): unterminated quote"},
        {"wrong header", "类别,正文\r\na,b\r\n",
         "CSV row 1 (text line 1): the header must be 分类,正文"},
        {"header after blank rows, with a third column", ",\r\n分类,正文,备注\r\n",
         "CSV row 2 (text line 2): the header must be 分类,正文"},
        {"empty file", "", "CSV row 1 (text line 1): the header must be 分类,正文"},
        {"only a BOM", kBom, "CSV row 1 (text line 1): the header must be 分类,正文"},
        {"three fields after a body of three lines", "分类,正文\r\na,\"1\r\n2\r\n3\"\r\nc,d,e\r\n",
         "CSV row 3 (text line 5): expected 2 fields, found 3"},
        {"one field after an empty line", "分类,正文\r\n\"multi\nline\",b\r\n\r\nalone\r\n",
         "CSV row 4 (text line 5): expected 2 fields, found 1"},
        {"text after a closing quote", "分类,正文\na,\"b\"c\n",
         "CSV row 2 (text line 2): text after a closing quote"},
        {"text that GBK cannot hold", "分类,正文\na,\"x\ny\"\nb,😀\n",
         "CSV row 3 (text line 4): text that code page 936 cannot hold"},
        {"a NUL byte in a body", std::string("分类,正文\na,b\0c\n", 20),
         "CSV row 2 (text line 2): a NUL byte inside a field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyCsv csv = readReplyCsv(c.bytes);
        EXPECT_EQ(csv.error, c.error);
        EXPECT_TRUE(csv.replies.empty());
    }
}

// The program names the same row and line as the table tool, in its own words, from the
// fault's kind and place.
TEST(ReplyCsv, KeepsTheFaultsKindAndPlace_WhichTheProgramSaysInItsOwnWords) {
    struct Case {
        std::string bytes;
        ReplyCsvProblem problem;
        size_t row, line;
        const char* program;
    };
    const std::vector<Case> cases = {
        {"分类,正文\r\na,b\r\nc,\"never\r\nclosed\r\n", ReplyCsvProblem::UnterminatedQuote, 3, 3,
         "CSV 第 3 行（文本第 3 行）：引号没有配对"},
        {",\r\n分类,正文,备注\r\n", ReplyCsvProblem::Header, 2, 2,
         "CSV 第 2 行（文本第 2 行）：第一行须为 分类,正文"},
        {"分类,正文\r\n\"multi\nline\",b\r\n\r\nalone\r\n", ReplyCsvProblem::Fields, 4, 5,
         "CSV 第 4 行（文本第 5 行）：应有 2 列，实有 1 列"},
        {"分类,正文\na,\"b\"c\n", ReplyCsvProblem::TextAfterQuote, 2, 2,
         "CSV 第 2 行（文本第 2 行）：右引号后还有文字"},
        {std::string("分类,正文\na,b\0c\n", 20), ReplyCsvProblem::NulByte, 2, 2,
         "CSV 第 2 行（文本第 2 行）：单元格里有空字符 (NUL)"},
        {"分类,正文\na,\"x\ny\"\nb,😀\n", ReplyCsvProblem::NotCp936, 3, 4,
         "CSV 第 3 行（文本第 4 行）：有 GBK 无法表示的文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ReplyCsv csv = readReplyCsv(c.bytes);
        EXPECT_EQ(csv.problem, c.problem);
        EXPECT_EQ(csv.errorPlace.row, c.row);
        EXPECT_EQ(csv.errorPlace.line, c.line);
        EXPECT_NE(csv.error.find("CSV row " + std::to_string(c.row) + " (text line " +
                                 std::to_string(c.line) + ")"),
                  std::string::npos);
        EXPECT_EQ(csvProblemText(csv), cp936(c.program));
    }
    EXPECT_EQ(csvProblemText(readReplyCsv("分类,正文\r\na,b\r\n")), "");
}

}  // namespace
}  // namespace veskaro::transfer
