#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer/Csv.h"

namespace veskaro::transfer {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows fieldsOf(const CsvParse& parsed) {
    Rows rows;
    for (const auto& row : parsed.rows) rows.push_back(row.fields);
    return rows;
}

TEST(Csv, Parse_SplitsRecordsAndFields_ForEachQuotingForm) {
    struct Case {
        std::string text;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"\"l1\r\nl2\nl3\rl4\",z\r\n", {{"l1\r\nl2\nl3\rl4", "z"}}},
        {"a,\n,b\n,\n", {{"a", ""}, {"", "b"}, {"", ""}}},
        {"\"\",\"\"\n", {{"", ""}}},
        {"a,b\r\n\r\n\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"say \"hi\",b\n", {{"say \"hi\"", "b"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CsvParse parsed = parseCsv(c.text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(fieldsOf(parsed), c.rows);
    }
}

// A spreadsheet shows an empty line as an empty row, and a quoted line break inside its
// cell: the row counts records and empty lines, the line every break.
TEST(Csv, Parse_PlacesRecords_OnTheirRowAndLine_AcrossQuotedLineBreaks) {
    CsvParse parsed = parseCsv("h,h\r\n\"1\r\n2\n3\r4\",x\r\n\r\nlast,y\n\"p\nq\",z\n,\n");
    ASSERT_TRUE(parsed.ok());
    std::vector<std::pair<size_t, size_t>> places;
    for (const auto& row : parsed.rows) places.emplace_back(row.place.row, row.place.line);
    EXPECT_EQ(places,
              (std::vector<std::pair<size_t, size_t>>{{1, 1}, {2, 2}, {4, 7}, {5, 8}, {6, 10}}));
}

TEST(Csv, Parse_FailsAtTheRecordsRow_AndTheLineWhereTheProblemStarts) {
    struct Case {
        std::string text;
        size_t row;
        size_t line;
    };
    const std::vector<Case> cases = {
        {"a,b\n\"open\nstill open", 2, 2},  {"a,b\nc,\"", 2, 2},
        {"a,b\n\"q\"x,y\n", 2, 2},          {"a\n\n\"x\ny\" z", 3, 4},
        {"a,\"1\n2\n3\"\n\nb,\"c\n", 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CsvParse parsed = parseCsv(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.errorPlace.row, c.row);
        EXPECT_EQ(parsed.errorPlace.line, c.line);
    }
}

TEST(Csv, AppendField_QuotesOnlyWhenNeeded_AndParsesBack) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"l1\r\nl2", "\"l1\r\nl2\""},
        {"l1\nl2", "\"l1\nl2\""},
        {"\xb1\xe0\xba\xc5", "\xb1\xe0\xba\xc5"},  // CP936 passes through untouched
    };
    for (const auto& [field, quoted] : cases) {
        std::string out;
        appendCsvField(out, field);
        EXPECT_EQ(out, quoted);
        CsvParse back = parseCsv(out + ",end\r\n");
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(fieldsOf(back), (Rows{{field, "end"}}));
    }
}

}  // namespace
}  // namespace veskaro::transfer
