// The POSIX File and the opening rules of the native file system, on a real directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/File.h"

namespace veskaro::platform {
namespace {

class PosixFileTest : public ::testing::Test {
  protected:
    std::unique_ptr<File> create(const std::string& name) {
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

    static std::string readAll(File& file) {
        std::string bytes(static_cast<size_t>(file.length()), '?');
        EXPECT_EQ(file.readAt(0, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    TempDir dir;
    FileSystem& files = nativeFileSystem();
};

TEST_F(PosixFileTest, WriteAt_IsSeenByAnotherOpen_WhenWrittenAtOffsets) {
    auto writer = create("t.edb");
    ASSERT_TRUE(writer->writeAt(0, "hello", 5));
    ASSERT_TRUE(writer->writeAt(3, "LO world", 8));

    auto reader = open("t.edb");
    EXPECT_EQ(reader->length(), 11);
    EXPECT_EQ(readAll(*reader), "helLO world");
}

TEST_F(PosixFileTest, ReadAt_ReturnsFewerBytes_OnlyAtTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "0123456789", 10));
    char buffer[8] = {};

    EXPECT_EQ(file->readAt(2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(file->readAt(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->readAt(10, buffer, 8), 0);
    EXPECT_EQ(file->readAt(UINT64_MAX, buffer, 8), 0);
}

TEST_F(PosixFileTest, WriteAt_FillsTheGapWithZeros_WhenWritingPastTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(4, "x", 1));
    EXPECT_EQ(readAll(*file), std::string("\0\0\0\0x", 5));
}

TEST_F(PosixFileTest, Truncate_CutsAndExtendsWithZeros) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "abcdef", 6));

    ASSERT_TRUE(file->truncate(2));
    EXPECT_EQ(readAll(*file), "ab");
    ASSERT_TRUE(file->truncate(4));
    EXPECT_EQ(readAll(*file), std::string("ab\0\0", 4));
}

TEST_F(PosixFileTest, WriteAt_FailsWithoutWriting_WhenOffsetIsBeyondAnyFile) {
    auto file = create("t.edb");
    EXPECT_FALSE(file->writeAt(UINT64_MAX - 1, "xy", 2));
    EXPECT_EQ(file->error(), FileError::DiskFull);
    EXPECT_EQ(file->length(), 0);
}

TEST_F(PosixFileTest, OpenExisting_GivesNotFoundAndCreatesNothing_WhenFileIsMissing) {
    const std::string names[] = {"missing.edb", "no-dir/missing.edb"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(files.openExisting(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
    }
}

TEST_F(PosixFileTest, OpenExisting_RefusesWhatIsNotAFile) {
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const std::string names[] = {"sub", "pipe"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(files.openExisting(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::AccessDenied);
    }
}

TEST_F(PosixFileTest, CreateNew_RefusesAndKeepsContent_WhenFileExists) {
    ASSERT_TRUE(create("t.edb")->writeAt(0, "keep", 4));

    FileError error = FileError::None;
    EXPECT_EQ(files.createNew(dir.file("t.edb"), error), nullptr);
    EXPECT_EQ(error, FileError::AccessDenied);
    EXPECT_EQ(readAll(*open("t.edb")), "keep");
}

TEST_F(PosixFileTest, CreateNew_GivesTheKernelUtf8_WhenNameIsCp936) {
    ASSERT_TRUE(create("\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb")->writeAt(0, "x", 1));  // 常用回复

    EXPECT_TRUE(
        std::filesystem::exists(dir.file("\xE5\xB8\xB8\xE7\x94\xA8\xE5\x9B\x9E\xE5\xA4\x8D.edb")));
    EXPECT_EQ(open("\xB3\xA3\xD3\xC3\xBB\xD8\xB8\xB4.edb")->length(), 1);
}

TEST_F(PosixFileTest, Open_GivesBadPathAndCreatesNothing_WhenPathIsNotCp936) {
    const std::string names[] = {"bad\xFF.edb", std::string("nul\0.edb", 8)};
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        FileError error = FileError::None;
        EXPECT_EQ(files.createNew(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
        EXPECT_EQ(files.openExisting(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace veskaro::platform
