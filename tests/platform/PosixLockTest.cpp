// Open-file-description locks: they must exclude another process as well as a second
// open in this process (NativeFileTest), as Windows byte locks do. The rules below are
// POSIX only; Win32FileTest has the Windows ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "platform/File.h"

namespace veskaro::platform {
namespace {

class PosixLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileError error = FileError::Unknown;
        first = files.createNew(path, error);
        ASSERT_NE(first, nullptr);
        second = files.openExisting(path, error);
        ASSERT_NE(second, nullptr);
    }

    // What a fresh open of the file in a child process gets when it locks the range.
    LockOutcome lockInChild(uint64_t offset, uint64_t length) {
        pid_t child = fork();
        if (child == 0) {
            FileError error = FileError::Unknown;
            auto file = nativeFileSystem().openExisting(path, error);
            _exit(file ? static_cast<int>(file->lock(offset, length)) : 100);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        return static_cast<LockOutcome>(WEXITSTATUS(status));
    }

    TempDir dir;
    FileSystem& files = nativeFileSystem();
    std::string path = dir.file("t.edb");
    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

TEST_F(PosixLockTest, Lock_RefusesChildProcess_WhileParentHoldsTheByte) {
    ASSERT_EQ(first->lock(100, 1), LockOutcome::Granted);
    EXPECT_EQ(lockInChild(100, 1), LockOutcome::Refused);
    EXPECT_EQ(lockInChild(101, 1), LockOutcome::Granted);

    ASSERT_TRUE(first->unlock(100, 1));
    EXPECT_EQ(lockInChild(100, 1), LockOutcome::Granted);
}

TEST_F(PosixLockTest, Lock_GrantsOverlap_WhenTheSameFileHoldsTheBytes) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    EXPECT_EQ(first->lock(2, 4), LockOutcome::Granted);
    EXPECT_EQ(second->lock(5, 1), LockOutcome::Refused);
}

TEST_F(PosixLockTest, Unlock_KeepsTheRestOfARange_WhenPartIsUnlocked) {
    ASSERT_EQ(first->lock(0, 10), LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(3, 2));

    EXPECT_EQ(second->lock(3, 2), LockOutcome::Granted);
    EXPECT_EQ(second->lock(2, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(5, 1), LockOutcome::Refused);
}

TEST_F(PosixLockTest, Lock_FailsWithoutLocking_WhenRangeIsBeyondAnyFile) {
    EXPECT_EQ(first->lock(UINT64_MAX - 1, 10), LockOutcome::Failed);
    EXPECT_EQ(first->error(), FileError::LockFailed);
}

}  // namespace
}  // namespace veskaro::platform
