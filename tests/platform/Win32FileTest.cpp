// What only the Win32 file system does, on a real directory under Wine; the File
// contract every implementation shares is in FileContractTest and FileLockContractTest.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace veskaro::platform {
namespace {

class Win32FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    test_support::TempDir dir;
    FileSystem& files = nativeFileSystem();
};

TEST_F(Win32FileTest, Open_MapsWindowsRefusals) {
    std::filesystem::create_directory(dir.file("sub"));
    struct Case {
        std::string name;
        FileError error;
    };
    const Case cases[] = {
        {"sub", FileError::AccessDenied},        // a directory is no table file
        {"a<b.edb", FileError::BadPath},         // a character Windows names refuse
        {"missing/t.edb", FileError::NotFound},  // no such directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileError error = FileError::None;
        EXPECT_EQ(files.openExisting(dir.file(c.name), error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

// A spreadsheet program holds the file it shows open for reading and writing and lets
// other programs only read it: a read-only open gets through where a read-write one is
// refused, and reads what is there.
TEST_F(Win32FileTest, OpenForReading_GetsThrough_WhereASpreadsheetHoldsTheFile) {
    const std::string path = dir.file("replies.csv");
    FileError error = FileError::None;
    ASSERT_TRUE(files.createNew(path, error)->writeAt(0, "a,b", 3));
    const std::wstring widePath(path.begin(), path.end());  // the scratch paths are ASCII
    HANDLE spreadsheet =
        CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(spreadsheet, INVALID_HANDLE_VALUE) << GetLastError();

    EXPECT_EQ(files.openExisting(path, error), nullptr);
    EXPECT_EQ(error, FileError::SharingViolation);
    auto reader = files.openForReading(path, error);
    ASSERT_NE(reader, nullptr) << static_cast<int>(error);
    char bytes[8] = {};
    EXPECT_EQ(reader->readAt(0, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string(bytes, 3), "a,b");
    CloseHandle(spreadsheet);
}

}  // namespace
}  // namespace veskaro::platform
