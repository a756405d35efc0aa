// edbtool dump and info on a table written by an independent writer (a Python script
// that follows the file layout), so the tool and the layer are checked against files
// they did not make themselves.
#include <gtest/gtest.h>

#include <string>

#include "FormatBytes.h"
#include "ToolRun.h"

namespace veskaro::edbtool::testing {
namespace {

class EdbToolDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ToolResult written = runProgram(PYTHON3_PATH, {SAMPLE_WRITER_PATH, dir.path()});
        ASSERT_EQ(written.exitCode, 0) << written.err;
    }

    // Overwrites bytes of one of the sample's files in place.
    void patch(const std::string& name, size_t offset, const std::string& bytes) {
        std::string data = readBytes(dir.file(name));
        ASSERT_LE(offset + bytes.size(), data.size());
        data.replace(offset, bytes.size(), bytes);
        writeBytes(dir.file(name), data);
    }

    TempDir dir;
    std::string table = dir.file("sample.edb");
};

TEST_F(EdbToolDumpTest, Dump_PrintsEveryKindAsJson_ForIndependentlyWrittenTable) {
    std::string note = std::string(499, 'A') + "中" + std::string(99, 'B');
    std::string expected =
        "{\"index\":0,\"serial\":1,\"deleted\":false,\"values\":[200,-2,-123456,"
        "9007199254740993,0.1,0.1,1,45000.25,4294967295,"
        "\"中文ab\",\"0001feff\",\"" +
        note +
        "\",-1]}\n"
        "{\"index\":1,\"serial\":-2,\"deleted\":true,\"values\":[0,0,0,-1,null,null,1,-657434,0,"
        "\"a\\\"\\\\\\t\\u0001�\",\"\",\"\",0]}\n"
        "{\"index\":2,\"serial\":3,\"deleted\":false,\"values\":[255,32767,0,0,3.4028235e+38,"
        "5e-324,0,2958465,1,\"x\",\"0000\",\"ab\",2147483647]}\n";

    ToolResult dump = runEdbtool({"dump", table});

    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, expected);
    EXPECT_EQ(dump.err, "");
}

TEST_F(EdbToolDumpTest, Info_PrintsHeaderFieldsAndMemoHeader_ForIndependentlyWrittenTable) {
    auto field = [](const std::string& name, const std::string& kind, int code, int offset,
                    int width) {
        return "{\"name\":\"" + name + "\",\"kind\":\"" + kind +
               "\",\"code\":" + std::to_string(code) + ",\"offset\":" + std::to_string(offset) +
               ",\"width\":" + std::to_string(width) + "}";
    };
    std::string expected =
        "{\"version\":65536,\"recordCount\":3,\"nextSerial\":4,\"recordSize\":64,\"fields\":[" +
        field("b", "byte", 1, 4, 1) + "," + field("s", "short", 2, 5, 2) + "," +
        field("i", "int", 3, 7, 4) + "," + field("l", "long", 4, 11, 8) + "," +
        field("f", "float", 5, 19, 4) + "," + field("d", "double", 6, 23, 8) + "," +
        field("ok", "bool", 7, 31, 1) + "," + field("when", "datetime", 8, 32, 8) + "," +
        field("fp", "funcptr", 9, 40, 4) + "," + field("名字", "text", 10, 44, 6) + "," +
        field("raw", "bytes", 11, 50, 4) + "," + field("note", "memo", 12, 54, 4) + "," +
        field("B", "int", 3, 58, 4) +
        "],\"memo\":{\"blockCount\":7,\"freeCount\":1,\"freeHead\":3}}\n";

    ToolResult info = runEdbtool({"info", table});

    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, expected);
}

// Damaged memo chains must end in a clear failure, not a hang or a read out of bounds.
struct DamageCase {
    const char* what;
    const char* file;
    size_t offset;
    int32_t value;
};

class EdbToolDamagedDumpTest : public EdbToolDumpTest,
                               public ::testing::WithParamInterface<DamageCase> {};

// Record 0 starts at 116 + 72 * 13 = 1052; its note field lies 54 bytes in.
constexpr size_t kNoteField0 = 1052 + 54;

INSTANTIATE_TEST_SUITE_P(
    Chains, EdbToolDamagedDumpTest,
    ::testing::Values(DamageCase{"chain starts past blockCount", "sample.edb", kNoteField0, 99},
                      DamageCase{"chain loops back", "sample.EDT", 2 * 512 + 4, 4},
                      DamageCase{"dataLength above 500", "sample.EDT", 4 * 512 + 8, 501},
                      DamageCase{"negative next block", "sample.EDT", 2 * 512 + 4, -7}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST_P(EdbToolDamagedDumpTest, Dump_FailsWithMemoAccessError_WhenChainIsDamaged) {
    Bytes value;
    value.i32(GetParam().value);
    patch(GetParam().file, GetParam().offset, value.str());
    std::string tableBefore = readBytes(table);
    std::string memoBefore = readBytes(dir.file("sample.EDT"));

    ToolResult dump = runEdbtool({"dump", table});

    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(dump.err, "error -59: 访问数据库的辅助文件失败\n");
    EXPECT_EQ(readBytes(table), tableBefore);
    EXPECT_EQ(readBytes(dir.file("sample.EDT")), memoBefore);
}

}  // namespace
}  // namespace veskaro::edbtool::testing
