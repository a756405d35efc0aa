// What only the simulated disk's byte locks do: the disk's own view of them, mandatory
// locks switched on and off, and lock rules that outlive clearFaults. The File contract
// of its locks, under both rules, is in FileLockContractTest.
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

TEST_F(SimLockTest, IsLocked_SeesNoEmptyRange_AndAClippedOneAtTheLastByte) {
    EXPECT_EQ(first->lock(0, 0), LockOutcome::Granted);
    EXPECT_FALSE(disk.isLocked("t.edb", 0, UINT64_MAX));
    ASSERT_EQ(first->lock(UINT64_MAX - 1, 10), LockOutcome::Granted);  // clipped, no wrap
    EXPECT_TRUE(disk.isLocked("t.edb", UINT64_MAX - 1));
    EXPECT_FALSE(disk.isLocked("t.edb", 0, UINT64_MAX - 1));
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

TEST_F(SimLockTest, WindowsRules_ApplyToLocksOnly_AndOutliveClearFaults) {
    disk.setLockRules(SimLockRules::Windows);
    ASSERT_EQ(first->lock(4, 4), LockOutcome::Granted);
    char buffer[4] = {};
    EXPECT_EQ(second->readAt(4, buffer, 4), 4);  // reads follow setMandatoryLocks

    disk.clearFaults();
    EXPECT_EQ(disk.lockRules(), SimLockRules::Windows);
    EXPECT_EQ(first->lock(5, 1), LockOutcome::Refused);
}

}  // namespace
}  // namespace veskaro::platform
