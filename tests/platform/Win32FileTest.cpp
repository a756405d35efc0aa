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

}  // namespace
}  // namespace veskaro::platform
