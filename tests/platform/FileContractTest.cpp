// The File contract, on each implementation of fileImpls(): opening and creating,
// positioned reads and writes, length and truncation. Locks are in FileLockContractTest;
// what only one implementation does is in its own suite (PosixFileTest, Win32FileTest,
// SimFileSystemTest, SimFaultTest...).
#include <gtest/gtest.h>

#include <string>

#include "FileContract.h"

namespace veskaro::platform {
namespace {

TEST_P(FileContract, WriteAt_IsSeenByAnotherOpen_WhenWrittenAtOffsets) {
    auto writer = create("t.edb");
    ASSERT_TRUE(writer->writeAt(0, "hello", 5));
    ASSERT_TRUE(writer->writeAt(3, "LO world", 8));

    auto reader = open("t.edb");
    EXPECT_EQ(reader->length(), 11);
    EXPECT_EQ(readAll(*reader), "helLO world");
}

TEST_P(FileContract, ReadAt_ReturnsFewerBytes_OnlyAtTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "0123456789", 10));
    char buffer[8] = {};

    EXPECT_EQ(file->readAt(2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(file->readAt(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->readAt(9, buffer, 8), 1);
    EXPECT_EQ(file->readAt(10, buffer, 8), 0);
    EXPECT_EQ(file->readAt(UINT64_MAX, buffer, 8), 0);
}

TEST_P(FileContract, WriteAt_FillsTheGapWithZeros_WhenWritingPastTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(4, "x", 1));
    EXPECT_EQ(readAll(*file), std::string("\0\0\0\0x", 5));
}

TEST_P(FileContract, Truncate_CutsAndExtendsWithZeros) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "abcdef", 6));

    ASSERT_TRUE(file->truncate(2));
    EXPECT_EQ(readAll(*file), "ab");
    ASSERT_TRUE(file->truncate(4));
    EXPECT_EQ(file->length(), 4);
    EXPECT_EQ(readAll(*file), std::string("ab\0\0", 4));
}

TEST_P(FileContract, WriteAtAndTruncate_FailWithoutChanging_WhenOffsetIsBeyondAnyFile) {
    auto file = create("t.edb");
    EXPECT_FALSE(file->writeAt(UINT64_MAX - 1, "xy", 2));
    EXPECT_EQ(file->error(), FileError::DiskFull);
    EXPECT_FALSE(file->truncate(UINT64_MAX));
    EXPECT_EQ(file->length(), 0);
}

TEST_P(FileContract, OpenExisting_GivesNotFoundAndCreatesNothing_WhenFileIsMissing) {
    const std::string names[] = {"missing.edb", "no-dir/missing.edb"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(0).openExisting(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        error = FileError::None;
        EXPECT_EQ(rig->files(0).openForReading(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        EXPECT_FALSE(rig->exists(name));
    }
}

// A spreadsheet program holds its file open for writing: a read-only open reads it all
// the same, sees what the writer writes, and changes nothing itself.
TEST_P(FileContract, OpenForReading_ReadsWhatAnotherOpenWrites_AndChangesNothing) {
    auto writer = create("t.csv");
    ASSERT_TRUE(writer->writeAt(0, "a,b", 3));
    FileError error = FileError::Unknown;
    auto reader = rig->files(1).openForReading(rig->path("t.csv"), error);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(readAll(*reader), "a,b");
    ASSERT_TRUE(writer->writeAt(3, "\r\nc,d", 5));
    EXPECT_EQ(readAll(*reader), "a,b\r\nc,d");

    EXPECT_FALSE(reader->writeAt(0, "x", 1));
    EXPECT_EQ(reader->error(), FileError::AccessDenied);
    EXPECT_FALSE(reader->truncate(0));
    EXPECT_EQ(reader->error(), FileError::AccessDenied);
    EXPECT_EQ(readAll(*writer), "a,b\r\nc,d");
}

TEST_P(FileContract, CreateNew_RefusesAndKeepsContent_WhenFileExists) {
    ASSERT_TRUE(create("t.edb")->writeAt(0, "keep", 4));

    for (int process : {0, 1}) {
        SCOPED_TRACE(process);
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(process).createNew(rig->path("t.edb"), error), nullptr);
        EXPECT_EQ(error, FileError::AccessDenied);
    }
    EXPECT_EQ(readAll(*open("t.edb")), "keep");
}

// A NUL byte ends no name; bytes that are no CP936 text only where the file system
// converts names.
TEST_P(FileContract, Open_GivesBadPathAndCreatesNothing_WhenPathIsMalformed) {
    std::vector<std::string> names = {std::string("nul\0.edb", 8)};
    if (traits().refusesNonCp936Names) names.push_back("bad\xFF.edb");
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        FileError error = FileError::None;
        EXPECT_EQ(rig->files(0).createNew(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
        EXPECT_EQ(rig->files(0).openExisting(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
        error = FileError::None;
        EXPECT_EQ(rig->files(0).openForReading(rig->path(name), error), nullptr);
        EXPECT_EQ(error, FileError::BadPath);
    }
    EXPECT_TRUE(rig->holdsNoFile(names));
}

// Closed files, as Windows wants them: the target takes the source's bytes whether it
// existed or not, and the source's name is gone.
TEST_P(FileContract, Replace_PutsSourceInPlaceOfTarget_WhetherTargetExistsOrNot) {
    ASSERT_TRUE(create("old.dat")->writeAt(0, "old", 3));
    for (const std::string target : {"old.dat", "fresh.dat"}) {
        SCOPED_TRACE(target);
        const std::string bytes = "new " + target;
        ASSERT_TRUE(create("t.new")->writeAt(0, bytes.data(), bytes.size()));
        FileError error = FileError::Unknown;
        EXPECT_TRUE(rig->files(0).replace(rig->path("t.new"), rig->path(target), error));
        EXPECT_EQ(error, FileError::None);
        EXPECT_FALSE(rig->exists("t.new"));
        EXPECT_EQ(readAll(*open(target)), bytes);
    }
}

TEST_P(FileContract, Replace_FailsAndKeepsTarget_WhenSourceIsMissing) {
    ASSERT_TRUE(create("keep.dat")->writeAt(0, "keep", 4));
    FileError error = FileError::None;
    EXPECT_FALSE(rig->files(0).replace(rig->path("missing.new"), rig->path("keep.dat"), error));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_EQ(readAll(*open("keep.dat")), "keep");
}

INSTANTIATE_TEST_SUITE_P(Files, FileContract, ::testing::ValuesIn(fileImpls()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace veskaro::platform
