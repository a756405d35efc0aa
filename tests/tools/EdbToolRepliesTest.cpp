// Canned replies through CSV: import in UTF-8 (with or without BOM) or GBK, numbering,
// refusal of malformed files, and export that spreadsheet programs read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"

namespace veskaro::edbtool::testing {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

class EdbToolRepliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ToolResult init = runEdbtool({"init", dir.path()});
        ASSERT_EQ(init.exitCode, 0) << init.err;
    }

    ToolResult import(const std::string& csvBytes) {
        writeBytes(csv, csvBytes);
        return runEdbtool({"import-replies", table, csv});
    }

    // The stored (编号, 分类, 正文) of every record, as dump prints them.
    std::vector<std::string> storedValues() {
        ToolResult dump = runEdbtool({"dump", table});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        std::vector<std::string> values;
        size_t at = 0;
        while ((at = dump.out.find("\"values\":[", at)) != std::string::npos) {
            at += 10;
            size_t end = dump.out.find("]}\n", at);
            values.push_back(dump.out.substr(at, end - at));
        }
        return values;
    }

    TempDir dir;
    std::string table = dir.file("常用回复.edb");
    std::string csv = dir.file("replies.csv");
};

TEST_F(EdbToolRepliesTest, ImportThenExport_KeepsQuotesCommasAndLineBreaks_InBodies) {
    std::string input =
        "分类,正文\n"
        "问候,\"您好，请问有什么可以帮您？\"\n"
        "\"售后, 退货\",\"第一行\r\n第二行\nsaid \"\"ok\"\"\"\r\n"
        "空,\r\n";
    ToolResult imported = import(input);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    EXPECT_EQ(storedValues(),
              (std::vector<std::string>{"1,\"问候\",\"您好，请问有什么可以帮您？\"",
                                        "2,\"售后, 退货\",\"第一行\\r\\n第二行\\nsaid \\\"ok\\\"\"",
                                        "3,\"空\",\"\""}));

    std::string expected = kBom +
                           "分类,正文\r\n"
                           "问候,您好，请问有什么可以帮您？\r\n"
                           "\"售后, 退货\",\"第一行\r\n第二行\nsaid \"\"ok\"\"\"\r\n"
                           "空,\r\n";
    ToolResult toStdout = runEdbtool({"export-replies", table});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);

    // Exporting over a longer file leaves nothing of it behind; re-importing the export
    // finds every reply stored already, line breaks and quotes as they were.
    writeBytes(csv, std::string(5000, 'x'));
    ASSERT_EQ(runEdbtool({"export-replies", table, csv}).exitCode, 0);
    EXPECT_EQ(readBytes(csv), expected);
    ToolResult again = runEdbtool({"import-replies", table, csv});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "跳过 3 条已有的回复\n");
    EXPECT_EQ(storedValues().size(), 3u);
}

TEST_F(EdbToolRepliesTest, Import_SkipsRepliesStoredOrEarlierInTheFile_AndSaysHowMany) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> stored;  // 分类, 正文
        bool deleteStored = false;
        std::string csv;
        std::vector<std::string> added;  // 编号, 分类, 正文 as dump prints them
        std::string out;
    };
    const std::vector<Case> cases = {
        {"one stored already",
         {{"售后", "退货流程"}},
         false,
         "分类,正文\r\n售后,退货流程\r\n售后,换货\r\n",
         {"2,\"售后\",\"换货\""},
         "跳过 1 条已有的回复\n"},
        {"twice in the file",
         {},
         false,
         "分类,正文\r\na,b\r\na,\"b\"\r\na,c\r\na,b\r\n",
         {"1,\"a\",\"b\"", "2,\"a\",\"c\""},
         "跳过 2 条已有的回复\n"},
        {"the same body in another category, the same category with another body",
         {{"a", "b"}},
         false,
         "分类,正文\r\nx,b\r\na,bb\r\na,\r\n",
         {"2,\"x\",\"b\"", "3,\"a\",\"bb\"", "4,\"a\",\"\""},
         ""},
        {"one stored and deleted",
         {{"a", "b"}},
         true,
         "分类,正文\r\na,b\r\n",
         {"2,\"a\",\"b\""},
         ""},
        {"blank rows are no replies",
         {},
         false,
         "分类,正文\r\n,\r\na,b\r\n,\r\n",
         {"1,\"a\",\"b\""},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        ASSERT_EQ(runEdbtool({"init", fresh.path()}).exitCode, 0);
        table = fresh.file("常用回复.edb");
        csv = fresh.file("in.csv");
        for (size_t i = 0; i < c.stored.size(); ++i) {
            ASSERT_EQ(
                runEdbtool({"add", table, std::to_string(i + 1), c.stored[i][0], c.stored[i][1]})
                    .exitCode,
                0);
        }
        if (c.deleteStored) {
            ASSERT_EQ(runEdbtool({"delete", table, "0"}).exitCode, 0);
        }
        std::vector<std::string> before = storedValues();

        ToolResult imported = import(c.csv);

        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(imported.out, c.out);
        std::vector<std::string> after = storedValues();
        ASSERT_EQ(after.size(), before.size() + c.added.size());
        EXPECT_EQ(std::vector<std::string>(after.begin() + before.size(), after.end()), c.added);
    }
}

TEST_F(EdbToolRepliesTest, Import_ReadsEveryEncoding_AsTheSameReplies) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"UTF-8", "分类,正文\r\n售后,退货流程\r\n"},
        {"UTF-8 with BOM", kBom + "分类,正文\r\n售后,退货流程\r\n"},
        // 分类,正文 / 售后,退货流程 in GBK
        {"GBK",
         "\xb7\xd6\xc0\xe0,\xd5\xfd\xce\xc4\r\n"
         "\xca\xdb\xba\xf3,\xcd\xcb\xbb\xf5\xc1\xf7\xb3\xcc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        ASSERT_EQ(runEdbtool({"init", fresh.path()}).exitCode, 0);
        std::string freshTable = fresh.file("常用回复.edb");
        writeBytes(fresh.file("in.csv"), c.bytes);
        ToolResult imported = runEdbtool({"import-replies", freshTable, fresh.file("in.csv")});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        ToolResult dump = runEdbtool({"dump", freshTable});
        EXPECT_EQ(dump.out,
                  "{\"index\":0,\"serial\":1,\"deleted\":false,"
                  "\"values\":[1,\"售后\",\"退货流程\"]}\n");
    }
}

TEST_F(EdbToolRepliesTest, Import_NumbersRows_AfterLargestOfCountAndStoredNumbers) {
    struct Case {
        std::vector<std::string> storedNumbers;
        std::vector<std::string> expectedNew;
    };
    const std::vector<Case> cases = {
        {{}, {"1", "2"}},
        {{"7", "3"}, {"8", "9"}},       // the largest number wins over the count of 2
        {{"1", "1", "1"}, {"4", "5"}},  // the count of 3 wins over the largest number
        {{"2.5"}, {"3.5", "4.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedNumbers.size());
        TempDir fresh;
        ASSERT_EQ(runEdbtool({"init", fresh.path()}).exitCode, 0);
        std::string freshTable = fresh.file("常用回复.edb");
        for (const auto& number : c.storedNumbers) {
            ASSERT_EQ(runEdbtool({"add", freshTable, number, "旧", "old"}).exitCode, 0);
        }
        writeBytes(fresh.file("in.csv"), "分类,正文\r\na,one\r\nb,two\r\n");
        ASSERT_EQ(runEdbtool({"import-replies", freshTable, fresh.file("in.csv")}).exitCode, 0);

        std::string dump = runEdbtool({"dump", freshTable}).out;
        size_t base = c.storedNumbers.size();
        std::string expectedTail =
            "{\"index\":" + std::to_string(base) + ",\"serial\":" + std::to_string(base + 1) +
            ",\"deleted\":false,\"values\":[" + c.expectedNew[0] + ",\"a\",\"one\"]}\n" +
            "{\"index\":" + std::to_string(base + 1) + ",\"serial\":" + std::to_string(base + 2) +
            ",\"deleted\":false,\"values\":[" + c.expectedNew[1] + ",\"b\",\"two\"]}\n";
        ASSERT_GE(dump.size(), expectedTail.size());
        EXPECT_EQ(dump.substr(dump.size() - expectedTail.size()), expectedTail);
    }
}

TEST_F(EdbToolRepliesTest, Import_AddsNothingAndNamesTheRowAndLine_ForMalformedCsv) {
    ASSERT_EQ(import("分类,正文\r\n旧,old\r\n").exitCode, 0);
    std::string tableBefore = readBytes(table);
    std::string memoBefore = readBytes(dir.file("常用回复.EDT"));
    struct Case {
        const char* what;
        std::string bytes;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"unterminated quote", "分类,正文\r\na,b\r\nc,\"never\r\nclosed\r\n",
         "CSV row 3 (text line 3)"},
        {"wrong header", "类别,正文\r\na,b\r\n", "CSV row 1 (text line 1)"},
        {"header with a third column", "分类,正文,备注\r\na,b\r\n", "CSV row 1 (text line 1)"},
        {"empty file", "", "CSV row 1 (text line 1)"},
        {"three fields", "分类,正文\r\na,b\r\nc,d,e\r\n", "CSV row 3 (text line 3)"},
        {"one field", "分类,正文\r\n\"multi\nline\",b\r\nalone\r\n", "CSV row 3 (text line 4)"},
        {"text after a closing quote", "分类,正文\na,\"b\"c\n", "CSV row 2 (text line 2)"},
        {"text that GBK cannot hold", "分类,正文\na,😀\n", "CSV row 2 (text line 2)"},
        {"a NUL byte in a body", std::string("分类,正文\na,b\0c\n", 20), "CSV row 2 (text line 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolResult result = import(c.bytes);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.find("edbtool: " + c.place + ":"), 0u) << result.err;
        EXPECT_EQ(readBytes(table), tableBefore);
        EXPECT_EQ(readBytes(dir.file("常用回复.EDT")), memoBefore);
    }
}

TEST_F(EdbToolRepliesTest, Export_SkipsRecords_MarkedDeleted) {
    ASSERT_EQ(import("分类,正文\r\na,one\r\nb,two\r\nc,three\r\n").exitCode, 0);
    ASSERT_EQ(runEdbtool({"delete", table, "1"}).exitCode, 0);
    ToolResult exported = runEdbtool({"export-replies", table});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.out, kBom + "分类,正文\r\na,one\r\nc,three\r\n");
}

TEST_F(EdbToolRepliesTest, ImportAndExport_Refuse_TableWithoutReplyFields) {
    ToolResult notes = runEdbtool({"export-replies", dir.file("用户备注.edb")});
    EXPECT_EQ(notes.exitCode, 1);
    EXPECT_NE(notes.err.find("not a reply table"), std::string::npos);
    std::string before = readBytes(dir.file("用户备注.edb"));
    writeBytes(csv, "分类,正文\r\na,b\r\n");
    EXPECT_EQ(runEdbtool({"import-replies", dir.file("用户备注.edb"), csv}).exitCode, 1);
    EXPECT_EQ(readBytes(dir.file("用户备注.edb")), before);
}

}  // namespace
}  // namespace veskaro::edbtool::testing
