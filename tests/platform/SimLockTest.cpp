// Byte locks of the simulated disk: each handle owns its locks, as an open file does.
#include <gtest/gtest.h>

#include "platform/sim/SimFileSystem.h"

namespace veskaro::platform {
namespace {

class SimLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        disk.write("t.edb", SimDisk::Bytes(16, 0));
        FileError error = FileError::Unknown;
        first = processA.openExisting("t.edb", error);
        second = processB.openExisting("t.edb", error);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }

    SimDisk disk;
    SimFileSystem processA{disk};
    SimFileSystem processB{disk};
    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

TEST_F(SimLockTest, Lock_RefusesOtherHandle_OnlyOnOverlappingBytes) {
    ASSERT_EQ(first->lock(10, 10), LockOutcome::Granted);

    EXPECT_EQ(second->lock(19, 1), LockOutcome::Refused);
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_EQ(second->lock(5, 6), LockOutcome::Refused);
    EXPECT_EQ(second->lock(20, 1), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0, 10), LockOutcome::Granted);

    ASSERT_TRUE(first->unlock(10, 10));
    EXPECT_EQ(second->lock(10, 10), LockOutcome::Granted);
}

TEST_F(SimLockTest, Lock_RefusesSecondHandleOfTheSameFileSystem) {
    FileError error = FileError::Unknown;
    auto again = processA.openExisting("t.edb", error);
    ASSERT_EQ(first->lock(0, 1), LockOutcome::Granted);
    EXPECT_EQ(again->lock(0, 1), LockOutcome::Refused);
}

TEST_F(SimLockTest, Lock_GrantsOverlap_WhenTheSameHandleHoldsTheBytes) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    EXPECT_EQ(first->lock(2, 4), LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(0, 4));

    EXPECT_EQ(second->lock(3, 1), LockOutcome::Granted);  // the merged range was cut
    EXPECT_EQ(second->lock(4, 1), LockOutcome::Refused);
}

TEST_F(SimLockTest, Unlock_SplitsTheRange_WhenTheMiddleIsUnlocked) {
    ASSERT_EQ(first->lock(0, 10), LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(3, 2));

    EXPECT_EQ(second->lock(3, 2), LockOutcome::Granted);
    EXPECT_EQ(second->lock(2, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(5, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(9, 1), LockOutcome::Refused);
    EXPECT_TRUE(disk.isLocked("t.edb", 0, 3));
    EXPECT_FALSE(disk.isLocked("t.edb", 10, 100));
}

TEST_F(SimLockTest, Unlock_LeavesOtherHandlesLocks) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    EXPECT_TRUE(second->unlock(0, 4));
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Refused);
}

TEST_F(SimLockTest, Lock_IsReleased_WhenTheHandleCloses) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    first.reset();
    EXPECT_FALSE(disk.isLocked("t.edb", 0, 4));
    EXPECT_EQ(second->lock(0, 4), LockOutcome::Granted);
}

TEST_F(SimLockTest, Lock_HandlesRangesBeyondTheEnd) {
    EXPECT_EQ(first->lock(0, 0), LockOutcome::Granted);
    EXPECT_FALSE(disk.isLocked("t.edb", 0, UINT64_MAX));
    ASSERT_EQ(first->lock(UINT64_MAX - 1, 10), LockOutcome::Granted);  // clipped, no wrap
    EXPECT_EQ(second->lock(UINT64_MAX - 1, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Granted);
}

TEST_F(SimLockTest, ReadAndWrite_FailOnOthersLockedBytes_OnlyWhenLocksAreMandatory) {
    ASSERT_EQ(first->lock(4, 4), LockOutcome::Granted);
    char buffer[4] = {};
    EXPECT_EQ(second->readAt(6, buffer, 4), 4);

    disk.setMandatoryLocks(true);
    EXPECT_EQ(second->readAt(6, buffer, 4), -1);
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_FALSE(second->writeAt(0, "12345", 5));
    EXPECT_EQ(second->readAt(0, buffer, 4), 4);
    EXPECT_EQ(first->readAt(6, buffer, 4), 4);
    EXPECT_TRUE(first->writeAt(4, "abcd", 4));
}

}  // namespace
}  // namespace veskaro::platform
