// What only the Win32 file system does, on a real directory under Wine; the File
// contract both platforms share is in NativeFileTest, the lock rules in NativeLockRules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

#include "TempDir.h"
#include "platform/File.h"

namespace veskaro::platform {
namespace {

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class Win32FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileError error = FileError::Unknown;
        first = files.createNew(dir.file("t.edb"), error);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->writeAt(0, "0123456789", 10));
        second = files.openExisting(dir.file("t.edb"), error);
        ASSERT_NE(second, nullptr);
    }

    TempDir dir;
    FileSystem& files = nativeFileSystem();
    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

// Windows locks are mandatory: another handle can neither read nor write locked bytes,
// while the locking handle can.
TEST_F(Win32FileTest, LockedBytes_RefuseOtherHandlesReadsAndWrites) {
    if (underWine()) GTEST_SKIP() << "Wine lets other handles read and write locked bytes";
    ASSERT_EQ(first->lock(4, 2), LockOutcome::Granted);
    char buffer[4] = {};

    EXPECT_EQ(second->readAt(3, buffer, 2), -1);
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_FALSE(second->writeAt(5, "x", 1));
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_EQ(second->readAt(0, buffer, 4), 4);
    EXPECT_TRUE(second->writeAt(6, "y", 1));

    EXPECT_EQ(first->readAt(4, buffer, 2), 2);
    EXPECT_TRUE(first->writeAt(4, "ab", 2));
    ASSERT_TRUE(first->unlock(4, 2));
    EXPECT_EQ(second->readAt(3, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3aby");
}

TEST_F(Win32FileTest, Open_MapsWindowsRefusals) {
    std::filesystem::create_directory(dir.file("sub"));
    struct Case {
        std::string name;
        FileError error;
    };
    const Case cases[] = {
        {"sub", FileError::AccessDenied},          // a directory is no table file
        {"a<b.edb", FileError::BadPath},           // a character Windows names refuse
        {"missing/t.edb", FileError::NotFound},    // no such directory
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
