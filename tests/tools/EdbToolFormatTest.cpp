// edbtool's writes checked byte for byte against table and memo files built by hand from
// the file layout.
#include <gtest/gtest.h>

#include <string>

#include "FormatBytes.h"
#include "ToolRun.h"

namespace veskaro::edbtool::testing {
namespace {

// id int @4, name text(8) @8, note memo @16, flag bool @20: 21 bytes a record.
constexpr int32_t kRecordSize = 21;

std::string record(int32_t serial, int32_t id, const std::string& name8, int32_t noteBlock,
                   uint8_t flag) {
    Bytes b;
    b.i32(serial).i32(id).raw(name8).i32(noteBlock).u8(flag);
    return b.str();
}

class EdbToolFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ToolResult created =
            runEdbtool({"create", table, "id:int", "name:text:8", "note:memo", "flag:bool"});
        ASSERT_EQ(created.exitCode, 0) << created.err;
        // The table's own stamp, made at random: every write after keeps it.
        stamp = readBytes(table).substr(104, 8);
    }

    std::string tableFile(int32_t recordCount, int32_t nextSerial,
                          const std::string& records) const {
        Bytes b = tableHeader(recordCount, nextSerial, kRecordSize, 4, stamp);
        b.raw(descriptor("id", 3, 4, 4));
        b.raw(descriptor("name", 10, 8, 8));
        b.raw(descriptor("note", 12, 16, 4));
        b.raw(descriptor("flag", 7, 20, 1));
        b.raw(records);
        return b.str();
    }

    void expectFiles(const std::string& tableBytes, const std::string& memoBytes) {
        EXPECT_EQ(readBytes(table), tableBytes);
        EXPECT_EQ(readBytes(memo), memoBytes);
    }

    TempDir dir;
    std::string table = dir.file("t.edb");
    std::string memo = dir.file("t.EDT");
    std::string stamp;
};

TEST_F(EdbToolFormatTest, Create_WritesHeaderDescriptorsAndEmptyMemo_ForNewTable) {
    expectFiles(tableFile(0, 1, ""), memoHeader(1, 0, 0));
}

TEST_F(EdbToolFormatTest, AddThenSet_StoresRecordAndMemoChainBytes_ForTextAndMemo) {
    ASSERT_EQ(runEdbtool({"add", table, "7", "abc", "hello", "true"}).exitCode, 0);
    expectFiles(tableFile(1, 2, record(1, 7, std::string("abc\0\0\0\0\0", 8), 1, 1)),
                memoHeader(2, 0, 0) + memoBlock(0, 0, "hello"));

    // "x" overwrites two bytes of the text and leaves the other six; 501 bytes need two
    // blocks, written behind the old one, which is freed once the record names them.
    std::string long501(500, 'L');
    long501 += 'Z';
    ToolResult set = runEdbtool({"set", table, "0", "NAME=x", "note=" + long501});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    expectFiles(tableFile(1, 2, record(1, 7, std::string("x\0c\0\0\0\0\0", 8), 2, 1)),
                memoHeader(4, 1, 1) + memoBlock(0, 0, "") + memoBlock(0, 3, std::string(500, 'L')) +
                    memoBlock(2, 0, "Z"));

    // Back to one block: it takes the free block 1, and the freed last blocks are cut off.
    ASSERT_EQ(runEdbtool({"set", table, "0", "note=short"}).exitCode, 0);
    expectFiles(tableFile(1, 2, record(1, 7, std::string("x\0c\0\0\0\0\0", 8), 1, 1)),
                memoHeader(2, 0, 0) + memoBlock(0, 0, "short"));
}

TEST_F(EdbToolFormatTest, Add_LeavesTrailingFieldsZero_WhenValuesAreMissing) {
    ASSERT_EQ(runEdbtool({"add", table, "-5"}).exitCode, 0);
    ASSERT_EQ(runEdbtool({"add", table}).exitCode, 0);
    expectFiles(tableFile(2, 3,
                          record(1, -5, std::string(8, '\0'), 0, 0) +
                              record(2, 0, std::string(8, '\0'), 0, 0)),
                memoHeader(1, 0, 0));
}

TEST_F(EdbToolFormatTest, DeleteThenPurge_NegatesSerialThenRemovesRecord_KeepingNextSerial) {
    for (const char* id : {"1", "2", "3"}) {
        ASSERT_EQ(runEdbtool({"add", table, id, "", "m"}).exitCode, 0);
    }
    ASSERT_EQ(runEdbtool({"delete", table, "1"}).exitCode, 0);
    std::string empty8(8, '\0');
    expectFiles(
        tableFile(
            3, 4,
            record(1, 1, empty8, 1, 0) + record(-2, 2, empty8, 2, 0) + record(3, 3, empty8, 3, 0)),
        memoHeader(4, 0, 0) + memoBlock(0, 0, "m") + memoBlock(0, 0, "m") + memoBlock(0, 0, "m"));

    // The removed record's chain goes to the free list; block 3 stays in use.
    ASSERT_EQ(runEdbtool({"purge", table}).exitCode, 0);
    expectFiles(
        tableFile(2, 4, record(1, 1, empty8, 1, 0) + record(3, 3, empty8, 3, 0)),
        memoHeader(4, 1, 2) + memoBlock(0, 0, "m") + memoBlock(0, 0, "") + memoBlock(0, 0, "m"));
}

}  // namespace
}  // namespace veskaro::edbtool::testing
