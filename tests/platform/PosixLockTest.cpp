// Open-file-description locks must exclude another process as well as a second open in
// this process (FileLockContractTest), as Windows byte locks do.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace veskaro::platform {
namespace {

class PosixLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileError error = FileError::Unknown;
        first = files.createNew(path, error);
        ASSERT_NE(first, nullptr);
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

    test_support::TempDir dir;
    FileSystem& files = nativeFileSystem();
    std::string path = dir.file("t.edb");
    std::unique_ptr<File> first;
};

TEST_F(PosixLockTest, Lock_RefusesChildProcess_WhileParentHoldsTheByte) {
    ASSERT_EQ(first->lock(100, 1), LockOutcome::Granted);
    EXPECT_EQ(lockInChild(100, 1), LockOutcome::Refused);
    EXPECT_EQ(lockInChild(101, 1), LockOutcome::Granted);

    ASSERT_TRUE(first->unlock(100, 1));
    EXPECT_EQ(lockInChild(100, 1), LockOutcome::Granted);
}

}  // namespace
}  // namespace veskaro::platform
