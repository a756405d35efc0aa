// The File contract on the platform's own file system, on a real directory: the POSIX
// files natively, the Win32 files (CreateFileW, ReadFile, LockFile...) under Wine. What
// only one platform does is in PosixFileTest/PosixLockTest and Win32FileTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LockRuleCases.h"
#include "TempDir.h"
#include "platform/File.h"

namespace veskaro::platform {
namespace {

// Each test gets a temporary directory of its own, while files refers to the process's one native
// file system. create and open report a failure but still return the null pointer, so a caller
// that goes on must check it.
class NativeFileTest : public ::testing::Test {
  protected:
    std::unique_ptr<File> create(const std::string& name) {
        // Starts as Unknown, so the check for None below holds only if createNew sets it.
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
        // Filled with '?' so that bytes a read leaves alone cannot pass for the zeros some tests
        // expect.
        std::string bytes(static_cast<size_t>(file.length()), '?');
        EXPECT_EQ(file.readAt(0, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    TempDir dir;
    FileSystem& files = nativeFileSystem();
};

TEST_F(NativeFileTest, WriteAt_IsSeenByAnotherOpen_WhenWrittenAtOffsets) {
    auto writer = create("t.edb");
    ASSERT_TRUE(writer->writeAt(0, "hello", 5));
    // Eight bytes from offset 3 replace lo and run on to a length of 11. The reader opens while
    // the writer is still open, so the bytes must be visible without a close.
    ASSERT_TRUE(writer->writeAt(3, "LO world", 8));

    auto reader = open("t.edb");
    EXPECT_EQ(reader->length(), 11);
    EXPECT_EQ(readAll(*reader), "helLO world");
}

TEST_F(NativeFileTest, ReadAt_ReturnsFewerBytes_OnlyAtTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "0123456789", 10));
    char buffer[8] = {};

    EXPECT_EQ(file->readAt(2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(file->readAt(6, buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->readAt(10, buffer, 8), 0);
    // UINT64_MAX plus 8 wraps to 7, which lies inside this file, so a bound check on that sum
    // would miss that the offset is past the end.
    EXPECT_EQ(file->readAt(UINT64_MAX, buffer, 8), 0);
}

TEST_F(NativeFileTest, WriteAt_FillsTheGapWithZeros_WhenWritingPastTheEnd) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(4, "x", 1));
    EXPECT_EQ(readAll(*file), std::string("\0\0\0\0x", 5));
}

TEST_F(NativeFileTest, Truncate_CutsAndExtendsWithZeros) {
    auto file = create("t.edb");
    ASSERT_TRUE(file->writeAt(0, "abcdef", 6));

    ASSERT_TRUE(file->truncate(2));
    EXPECT_EQ(readAll(*file), "ab");
    // The new bytes 2 and 3 must be zeros, not the c and d that were cut off.
    ASSERT_TRUE(file->truncate(4));
    EXPECT_EQ(readAll(*file), std::string("ab\0\0", 4));
}

TEST_F(NativeFileTest, WriteAt_FailsWithoutWriting_WhenOffsetIsBeyondAnyFile) {
    auto file = create("t.edb");
    // UINT64_MAX - 1 plus 2 wraps to 0, so a limit check on the sum would let the write through.
    EXPECT_FALSE(file->writeAt(UINT64_MAX - 1, "xy", 2));
    EXPECT_EQ(file->error(), FileError::DiskFull);
    EXPECT_EQ(file->length(), 0);
}

TEST_F(NativeFileTest, OpenExisting_GivesNotFoundAndCreatesNothing_WhenFileIsMissing) {
    // A missing directory must give the same NotFound as a missing file, though Windows has
    // separate error codes for the two.
    const std::string names[] = {"missing.edb", "no-dir/missing.edb"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        FileError error = FileError::None;
        EXPECT_EQ(files.openExisting(dir.file(name), error), nullptr);
        EXPECT_EQ(error, FileError::NotFound);
        EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
    }
}

TEST_F(NativeFileTest, CreateNew_RefusesAndKeepsContent_WhenFileExists) {
    // The temporary File is destroyed at the end of this statement, so the refusal below comes
    // from the file's existence and not from a handle still held here.
    ASSERT_TRUE(create("t.edb")->writeAt(0, "keep", 4));

    FileError error = FileError::None;
    EXPECT_EQ(files.createNew(dir.file("t.edb"), error), nullptr);
    EXPECT_EQ(error, FileError::AccessDenied);
    EXPECT_EQ(readAll(*open("t.edb")), "keep");
}

TEST_F(NativeFileTest, Open_GivesBadPathAndCreatesNothing_WhenPathIsNotCp936) {
    // 0xFF begins no CP936 character. The second name has its length given, as a C string would
    // end at the NUL; the empty directory at the end shows that no file was made under the
    // shortened name either.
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

class NativeLockTest : public NativeFileTest {
  protected:
    // A fatal failure here makes googletest skip the test body, so the tests use first and second
    // without a check. Both are members of the derived class and so are destroyed before dir.
    void SetUp() override {
        first = create("t.edb");
        ASSERT_NE(first, nullptr);
        second = open("t.edb");
        ASSERT_NE(second, nullptr);
    }

    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

TEST_F(NativeLockTest, Lock_RefusesSecondOpenInSameProcess_OnlyOnOverlappingBytes) {
    ASSERT_EQ(first->lock(10, 10), LockOutcome::Granted);

    EXPECT_EQ(second->lock(19, 1), LockOutcome::Refused);
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_EQ(second->lock(5, 6), LockOutcome::Refused);
    EXPECT_EQ(second->lock(20, 1), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0, 10), LockOutcome::Granted);

    ASSERT_TRUE(first->unlock(10, 10));
    EXPECT_EQ(second->lock(10, 10), LockOutcome::Granted);
}

TEST_F(NativeLockTest, Lock_IsReleased_WhenTheHoldingFileCloses) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    first.reset();
    EXPECT_EQ(second->lock(0, 4), LockOutcome::Granted);
}

TEST_F(NativeLockTest, Lock_LocksNothing_WhenRangeIsEmpty) {
    EXPECT_EQ(first->lock(0, 0), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0, 1000), LockOutcome::Granted);  // not "to the end"
}

TEST_F(NativeLockTest, Lock_WorksBeyondTheEndOfTheFile) {
    // The file is empty, and the lock must neither need the byte to exist nor make the file grow
    // to it.
    ASSERT_EQ(first->lock(uint64_t{1} << 40, 1), LockOutcome::Granted);
    EXPECT_EQ(second->lock(uint64_t{1} << 40, 1), LockOutcome::Refused);
    EXPECT_EQ(first->length(), 0);
    ASSERT_TRUE(first->unlock(uint64_t{1} << 40, 1));
    EXPECT_EQ(second->lock(uint64_t{1} << 40, 1), LockOutcome::Granted);
}

TEST_F(NativeLockTest, WholeFileLockLength_FromZero_CoversEveryTableByte) {
    // Holds bytes 0 to 0x7FFFFFFE, so byte 0x7FFFFFFF is the first one free.
    ASSERT_EQ(first->lock(0, 0x7FFFFFFF), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0x7FFFFFFE, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(0x7FFFFFFF, 1), LockOutcome::Granted);
}

// The table of LockRuleCases on real files: POSIX answers natively, LockFile/UnlockFile
// under Wine, which is what the simulated disk's two rules stand for.
class NativeLockRules : public ::testing::TestWithParam<LockRuleCase> {};

TEST_P(NativeLockRules, Call_SucceedsAsThisSystemDoes) {
    // Declared before the files and so destroyed after them.
    TempDir dir;
    FileSystem& files = nativeFileSystem();
    FileError error = FileError::Unknown;
    auto first = files.createNew(dir.file("t.edb"), error);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->writeAt(0, "0123456789abcdef", 16));
    auto second = files.openExisting(dir.file("t.edb"), error);
    auto probe = files.openExisting(dir.file("t.edb"), error);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(probe, nullptr);
    File* const handles[] = {first.get(), second.get()};
    const bool done = playLockCase(GetParam(), handles, [&](uint64_t byte) {
        // A third open does the asking, since under POSIX rules first and second would not be
        // refused by their own locks. A lock it gets is given back at once: left behind, it would
        // get in the way of the case's own call.
        if (probe->lock(byte, 1) != LockOutcome::Granted) return true;
        EXPECT_TRUE(probe->unlock(byte, 1));
        return false;
    });
#ifdef _WIN32
    EXPECT_EQ(done, GetParam().windows);
#else
    EXPECT_EQ(done, GetParam().posix);
#endif
}

INSTANTIATE_TEST_SUITE_P(Calls, NativeLockRules, ::testing::ValuesIn(lockRuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veskaro::platform
