// edbtool's commands as outside scripts see them: exit codes, error lines and results.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace veskaro::edbtool::testing {
namespace {

constexpr const char* kNotATable = "error -22: 指定文件不是数据库文件\n";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(EdbToolOpen, Info_ReportsFileNotFound_WhenFileIsMissing) {
    TempDir dir;
    ToolResult info = runEdbtool({"info", dir.file("missing.edb")});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, "error -3: 指定文件未找到\n");
}

// Every command that opens a table refuses a file that is not one, and leaves it alone.
TEST(EdbToolOpen, EveryCommand_ReportsNotATableAndChangesNothing_ForForeignFile) {
    TempDir dir;
    std::string path = dir.file("notes.edb");
    std::string foreign = "WCDX" + std::string(300, 'q');
    writeBytes(path, foreign);
    writeBytes(dir.file("replies.csv"), "分类,正文\r\na,b\r\n");
    const std::vector<std::vector<std::string>> commands = {
        {"info", path},
        {"dump", path},
        {"add", path, "1"},
        {"set", path, "0", "a=1"},
        {"delete", path, "0"},
        {"purge", path},
        {"find", path, "a", "1"},
        {"export-replies", path},
        {"import-replies", path, dir.file("replies.csv")},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        ToolResult result = runEdbtool(command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, kNotATable);
        EXPECT_EQ(readBytes(path), foreign);
    }
}

TEST(EdbToolCreate, Create_RefusesAndKeepsBytes_WhenFileExists) {
    TempDir dir;
    std::string path = dir.file("t.edb");
    ASSERT_EQ(runEdbtool({"create", path, "a:int"}).exitCode, 0);
    ASSERT_EQ(runEdbtool({"add", path, "5"}).exitCode, 0);
    std::string before = readBytes(path);

    ToolResult again = runEdbtool({"create", path, "b:double"});

    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(startsWith(again.err, "error -")) << again.err;
    EXPECT_EQ(readBytes(path), before);
}

TEST(EdbToolCreate, Create_AddsDefaultExtension_LikeOpen) {
    TempDir dir;
    ASSERT_EQ(runEdbtool({"create", dir.file("plain"), "a:int"}).exitCode, 0);
    EXPECT_TRUE(exists(dir.file("plain.EDB")));
    EXPECT_EQ(runEdbtool({"info", dir.file("plain")}).exitCode, 0);
}

TEST(EdbToolInit, Init_MakesBothDefaultTables_WithTheirSchemas) {
    TempDir dir;
    ToolResult init = runEdbtool({"init", dir.path()});
    ASSERT_EQ(init.exitCode, 0) << init.err;

    ToolResult notes = runEdbtool({"info", dir.file("用户备注.edb")});
    EXPECT_EQ(notes.out,
              "{\"version\":65536,\"recordCount\":0,\"nextSerial\":1,\"recordSize\":48,"
              "\"fields\":[{\"name\":\"用户WXID\",\"kind\":\"text\",\"code\":10,\"offset\":4,"
              "\"width\":40},{\"name\":\"便签\",\"kind\":\"memo\",\"code\":12,\"offset\":44,"
              "\"width\":4}],\"memo\":{\"blockCount\":1,\"freeCount\":0,\"freeHead\":0}}\n");
    ToolResult replies = runEdbtool({"info", dir.file("常用回复.edb")});
    EXPECT_EQ(replies.out,
              "{\"version\":65536,\"recordCount\":0,\"nextSerial\":1,\"recordSize\":20,"
              "\"fields\":[{\"name\":\"编号\",\"kind\":\"double\",\"code\":6,\"offset\":4,"
              "\"width\":8},{\"name\":\"分类\",\"kind\":\"memo\",\"code\":12,\"offset\":12,"
              "\"width\":4},{\"name\":\"正文\",\"kind\":\"memo\",\"code\":12,\"offset\":16,"
              "\"width\":4}],\"memo\":{\"blockCount\":1,\"freeCount\":0,\"freeHead\":0}}\n");
    EXPECT_TRUE(exists(dir.file("用户备注.EDT")));
    EXPECT_TRUE(exists(dir.file("常用回复.EDT")));
}

TEST(EdbToolInit, Init_MakesNothing_WhenOneTableExists) {
    TempDir dir;
    writeBytes(dir.file("常用回复.edb"), "keep me");

    ToolResult init = runEdbtool({"init", dir.path()});

    EXPECT_EQ(init.exitCode, 1);
    EXPECT_FALSE(exists(dir.file("用户备注.edb")));
    EXPECT_FALSE(exists(dir.file("用户备注.EDT")));
    EXPECT_EQ(readBytes(dir.file("常用回复.edb")), "keep me");
}

// Paths with characters that code page 936 lacks (a Korean user name) work as any other,
// and a message names them as given.
TEST(EdbToolPaths, CharactersOutsideCp936_InitImportDumpAndTheExistsMessage) {
    TempDir scratch;
    const std::string dir = scratch.file("한국사용자");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(runEdbtool({"init", dir}).exitCode, 0);
    writeBytes(dir + "/답장.csv", "分类,正文\r\n问候,您好\r\n");
    ToolResult imported = runEdbtool({"import-replies", dir + "/常用回复.edb", dir + "/답장.csv"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    ToolResult dump = runEdbtool({"dump", dir + "/常用回复.edb"});
    EXPECT_NE(dump.out.find("\"您好\""), std::string::npos) << dump.out;
    ToolResult again = runEdbtool({"init", dir});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("한국사용자/用户备注.edb already exists"), std::string::npos)
        << again.err;
}

// Misuse of the command line exits 2 with a usage line, and never touches the table.
TEST(EdbToolUsage, Commands_ExitTwoWithUsageAndKeepTable_ForBadArguments) {
    TempDir dir;
    std::string t = dir.file("t.edb");
    ASSERT_EQ(runEdbtool({"create", t, "n:int", "s:text:4", "b:bool", "raw:bytes", "fp:funcptr",
                          "when:datetime"})
                  .exitCode,
              0);
    ASSERT_EQ(runEdbtool({"add", t, "1", "x"}).exitCode, 0);
    std::string before = readBytes(t);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", t},
        {"create", dir.file("u.edb")},
        {"create", dir.file("u.edb"), "a:text"},
        {"create", dir.file("u.edb"), "a:text:0"},
        {"create", dir.file("u.edb"), "a:int:5"},
        {"create", dir.file("u.edb"), "a:blob"},
        {"create", dir.file("u.edb"), "noKind"},
        {"create", dir.file("u.edb"), "seventeen_bytes_x:int"},
        {"create", dir.file("u.edb"), ":int"},
        {"info"},
        {"info", t, "extra"},
        {"add", t, "1", "x", "true", "00", "1", "2", "surplus"},
        {"add", t, "abc"},
        {"add", t, "1.5.2"},
        {"add", t, "1e"},
        {"add", t, "nan"},
        {"add", t, "inf"},
        {"add", t, "0x10"},
        {"add", t, "99999999999999999999"},
        {"add", t, ""},
        {"add", t, "1", "😀"},
        {"add", t, "1", "x", "maybe"},
        {"add", t, "1", "x", "true", "abc"},
        {"add", t, "1", "x", "true", "zz"},
        {"add", t, "1", "x", "true", "", "-1"},
        {"add", t, "1", "x", "true", "", "4294967296"},
        {"add", t, "1", "x", "true", "", "1", "soon"},
        {"set", t, "0"},
        {"set", t, "-1", "n=1"},
        {"set", t, "zero", "n=1"},
        {"set", t, "0", "n"},
        {"set", t, "0", "nosuch=1"},
        {"set", t, "0", "n=x"},
        {"delete", t, "-1"},
        {"delete", t},
        {"find", t, "nosuch", "1"},
        {"find", t, "n", "x"},
        {"find", t, "n"},
        {"import-replies", t},
        {"export-replies"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& arg : args) shown += arg + " ";
        SCOPED_TRACE(shown);
        ToolResult result = runEdbtool(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("usage:"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readBytes(t), before);
        EXPECT_FALSE(exists(dir.file("u.edb")));
    }
}

// What a numeric argument becomes in each numeric field: integers stay exact, fractions
// go through the layer's conversion.
TEST(EdbToolAdd, Add_StoresNumbersByFieldKind_FromIntegerOrFractionArguments) {
    TempDir dir;
    std::string t = dir.file("n.edb");
    ASSERT_EQ(runEdbtool({"create", t, "b:byte", "s:short", "i:int", "l:long", "f:float",
                          "d:double", "when:datetime", "ok:bool", "fp:funcptr"})
                  .exitCode,
              0);
    struct Case {
        std::vector<std::string> values;
        std::string json;
    };
    const std::vector<Case> cases = {
        {{"300", "-2", "3.9", "9007199254740993", "0.1", "0.1", "45000.5", "true", "4294967295"},
         "[44,-2,3,9007199254740993,0.1,0.1,45000.5,1,4294967295]"},
        {{"-1", "1e2", "-3.9", "-9223372036854775808", "16777217", "1E-3", "2", "FALSE", "0"},
         "[255,100,-3,-9223372036854775808,16777216,0.001,2,0,0]"},
        {{"+7", "65537", "2147483648", "1.5e3", "-0.5", "12345678901234567", "-1.25", "1", "7"},
         "[7,1,-2147483648,1500,-0.5,12345678901234568,-1.25,1,7]"},
    };
    std::string expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> args = {"add", t};
        args.insert(args.end(), cases[i].values.begin(), cases[i].values.end());
        ToolResult add = runEdbtool(args);
        ASSERT_EQ(add.exitCode, 0) << add.err;
        expected += "{\"index\":" + std::to_string(i) + ",\"serial\":" + std::to_string(i + 1) +
                    ",\"deleted\":false,\"values\":" + cases[i].json + "}\n";
    }
    EXPECT_EQ(runEdbtool({"dump", t}).out, expected);
}

class EdbToolRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runEdbtool({"create", t, "n:int", "name:text:10", "note:memo", "raw:bytes",
                              "ok:bool", "x:double"})
                      .exitCode,
                  0);
        for (const auto& row :
             std::vector<std::vector<std::string>>{{"1", "甲", "first", "abcd", "false", "0.5"},
                                                   {"2", "乙", "第二", "", "true", "2"},
                                                   {"3", "甲", "third", "00ff", "true", "-1e-3"}}) {
            std::vector<std::string> args = {"add", t};
            args.insert(args.end(), row.begin(), row.end());
            ASSERT_EQ(runEdbtool(args).exitCode, 0);
        }
    }

    std::string dumpLine(int index, int serial, const std::string& values) {
        return "{\"index\":" + std::to_string(index) + ",\"serial\":" + std::to_string(serial) +
               ",\"deleted\":" + (serial < 0 ? "true" : "false") + ",\"values\":[" + values +
               "]}\n";
    }

    TempDir dir;
    std::string t = dir.file("r.edb");
};

TEST_F(EdbToolRecordsTest, Find_PrintsFirstMatchingIndex_ForEachKindOfField) {
    struct Case {
        std::string field, value, index;
    };
    const std::vector<Case> cases = {
        {"name", "甲", "0"},     {"NAME", "乙", "1"}, {"name", "丙", "-1"}, {"note", "第二", "1"},
        {"note", "THIRD", "-1"}, {"n", "3", "2"},     {"n", "2.0", "1"},    {"n", "2.5", "-1"},
        {"raw", "00FF", "2"},    {"raw", "", "1"},    {"ok", "true", "1"},  {"ok", "0", "0"},
        {"x", "-0.001", "2"},    {"x", "2", "1"},     {"x", "0.25", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + "=" + c.value);
        ToolResult find = runEdbtool({"find", t, c.field, c.value});
        EXPECT_EQ(find.exitCode, 0) << find.err;
        EXPECT_EQ(find.out, c.index + "\n");
    }
}

TEST_F(EdbToolRecordsTest, DeleteThenPurge_ShowsNegativeSerialThenDropsRecord_InDump) {
    ASSERT_EQ(runEdbtool({"delete", t, "1"}).exitCode, 0);
    std::string first = dumpLine(0, 1, "1,\"甲\",\"first\",\"abcd\",0,0.5");
    std::string third = dumpLine(2, 3, "3,\"甲\",\"third\",\"00ff\",1,-0.001");
    EXPECT_EQ(runEdbtool({"dump", t}).out,
              first + dumpLine(1, -2, "2,\"乙\",\"第二\",\"\",1,2") + third);
    // A deleted record is still found until the purge.
    EXPECT_EQ(runEdbtool({"find", t, "name", "乙"}).out, "1\n");

    ASSERT_EQ(runEdbtool({"purge", t}).exitCode, 0);
    EXPECT_EQ(runEdbtool({"dump", t}).out,
              first + dumpLine(1, 3, "3,\"甲\",\"third\",\"00ff\",1,-0.001"));
    EXPECT_EQ(runEdbtool({"find", t, "name", "乙"}).out, "-1\n");
}

TEST_F(EdbToolRecordsTest, Set_ReportsNoCurrentRecord_WhenIndexIsPastTheRecords) {
    std::string before = readBytes(t);
    ToolResult set = runEdbtool({"set", t, "3", "n=9"});
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.err, "error -60: 现行记录不存在\n");
    EXPECT_EQ(readBytes(t), before);
}

TEST_F(EdbToolRecordsTest, Set_ChangesOnlyNamedFields_OfTheIndexedRecord) {
    ToolResult set = runEdbtool({"set", t, "2", "Note=改过", "raw=", "ok=false"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    std::string dump = runEdbtool({"dump", t}).out;
    EXPECT_EQ(dump, dumpLine(0, 1, "1,\"甲\",\"first\",\"abcd\",0,0.5") +
                        dumpLine(1, 2, "2,\"乙\",\"第二\",\"\",1,2") +
                        dumpLine(2, 3, "3,\"甲\",\"改过\",\"\",0,-0.001"));
}

TEST(EdbToolCheck, Check_PrintsOkForSoundTable_AndProblemsForDamagedOne) {
    TempDir dir;
    std::string t = dir.file("c.edb");
    ASSERT_EQ(runEdbtool({"create", t, "a:int", "m:memo"}).exitCode, 0);
    ASSERT_EQ(runEdbtool({"add", t, "1", "hello"}).exitCode, 0);
    ToolResult sound = runEdbtool({"check", t});
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.out, "ok\n");

    // Point the memo field at a block the memo file does not have.
    std::string bytes = readBytes(t);
    size_t memoField = 116 + 2 * 72 + 8;
    bytes[memoField] = 9;
    writeBytes(t, bytes);
    ToolResult damaged = runEdbtool({"check", t});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.out, "");
    EXPECT_EQ(damaged.out.back(), '\n');
    EXPECT_EQ(readBytes(t), bytes);
}

}  // namespace
}  // namespace veskaro::edbtool::testing
