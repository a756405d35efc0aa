// What only the POSIX file system does, on a real directory; the File contract every
// implementation shares is in FileContractTest and FileLockContractTest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace veskaro::platform {
namespace {

// Each test has its own fixture and so its own directory. The helpers hand the open file to the
// caller, which closes it by dropping the pointer.
class PosixFileTest : public ::testing::Test {
protected:
    std::unique_ptr<File> create(const std::string& name) {
        // Starts as Unknown so that the None expected below must have been set by the call.
        FileError error = FileError::Unknown;
        auto file = files.createNew(dir.file(name), error);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(error, FileError::None);
        return file;
    }

    std::unique_ptr<File> open(const std::string& name) {
        FileError error = FileError::Unknown;
        auto file = files.openExisting(dir.file(name), error);
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(error, FileError::None);
        return file;
    }

    test_support::TempDir dir;
    FileSystem& files = nativeFileSystem();
};

TEST_F(PosixFileTest, OpenExisting_RefusesWhatIsNotAFile) {
    std::filesystem::create_directory(dir.file("sub"));
    // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const std::string names[] = {"sub", "pipe"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(files.openExisting(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::AccessDenied);
    }
}

TEST_F(PosixFileTest, CreateNew_GivesTheKernelUtf8_WhenNameIsCp936) {
    // The returned file is a temporary and is gone at the end of this statement, before the name
    // is looked up and opened again.
    ASSERT_TRUE(create("\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb")->writeAt(0, "x", 1));  // 常用回复

    // On POSIX std::filesystem passes these bytes on as they are, so this sees the name as stored:
    // B3 A3 has become E5 B8 B8.
    EXPECT_TRUE(
        std::filesystem::exists(dir.file("\xE5\xB8\xB8\xE7\x94\xA8\xE5\x9B\x9E\xE5\xA4\x8D.edb")));
    EXPECT_EQ(open("\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb")->length(), 1);
}

}  // namespace
}  // namespace veskaro::platform
