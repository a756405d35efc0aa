// fullPath of the native file system: absolute, lexically normalised CP936.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/File.h"
#include "platform/PathText.h"
#include "tests/support/TempDir.h"

namespace veskaro::platform {
namespace {

// Runs each test inside a fresh directory, so that relative paths have a known base.
class PosixFullPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::create_directory(dir.file("work"));
        std::filesystem::current_path(dir.file("work"));
        base = std::filesystem::current_path().string();  // as getcwd spells it
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    test_support::TempDir dir;
    std::filesystem::path previous;
    std::string base;
    FileSystem& files = nativeFileSystem();
};

TEST_F(PosixFullPathTest, FullPath_IsAbsoluteAndNormalised) {
    const std::string parent = base.substr(0, base.rfind('/'));
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"t.edb", base + "/t.edb"},
        {"./a//b/../t.edb", base + "/a/t.edb"},
        {".", base},
        {"../t.edb", parent + "/t.edb"},
        {"/x/./y/../z/", "/x/z"},
        {"//x", "/x"},
        {"/", "/"},
        {"/\xB1\xED/\x95\x5C.edb", "/\xB1\xED/\x95\x5C.edb"},  // CP936 in, CP936 out
        {"\\x", base + "/\\x"},                                // '\\' is a plain character here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files.fullPath(c.path), c.expected);
    }
}

TEST_F(PosixFullPathTest, FullPath_IsEmpty_WhenPathIsMalformed) {
    const std::string cases[] = {
        "",
        "/bad\xFF",
        "/cut\xB1",
        std::string("/nul\0x", 6),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(::testing::PrintToString(path));
        EXPECT_EQ(files.fullPath(path), "");
    }
}

// 260 characters fit; a double-byte character counts as one.
TEST_F(PosixFullPathTest, FullPath_IsEmpty_WhenLongerThan260Characters) {
    const std::string ascii259 = "/" + std::string(258, 'a');
    std::string wide259 = "/";
    for (int i = 0; i < 258; ++i) wide259 += "\xB1\xED";

    EXPECT_EQ(files.fullPath(ascii259), ascii259);
    EXPECT_EQ(files.fullPath(ascii259 + "b"), ascii259 + "b");
    EXPECT_EQ(files.fullPath(ascii259 + "bc"), "");
    EXPECT_EQ(files.fullPath(wide259 + "\xB1\xED"), wide259 + "\xB1\xED");
    EXPECT_EQ(files.fullPath(wide259 + "\xB1\xED\xB1\xED"), "");
    EXPECT_EQ(files.fullPath(ascii259 + "b/c/.."), ascii259 + "b");  // the result counts
}

// A directory named with characters CP936 lacks (a Korean user name) is reached through
// path text, and fullPath gives the same path text back.
TEST_F(PosixFullPathTest, PathText_OutsideCp936_OpensTheRealFile) {
    const std::string hangulDir = base + "/\xED\x95\x9C\xEA\xB5\xAD";  // 한국, UTF-8
    std::filesystem::create_directory(hangulDir);
    FileError error = FileError::None;
    ASSERT_TRUE(files.createNew(std::string(base) + "/probe", error));  // base is ASCII
    std::filesystem::rename(base + "/probe", hangulDir + "/t.edb");

    std::u16string wide(base.begin(), base.end());
    wide += u"/\uD55C\uAD6D/t.edb";
    const std::string text = *pathTextFromUtf16(wide);
    auto file = files.openExisting(text, error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(files.fullPath(text), text);
    EXPECT_EQ(files.fullPath(*pathTextFromUtf16(u"\uD55C\uAD6D/./t.edb")), text);
    EXPECT_EQ(files.openExisting(*pathTextFromUtf16(wide + u"x"), error), nullptr);
    EXPECT_EQ(error, FileError::NotFound);
}

}  // namespace
}  // namespace veskaro::platform
