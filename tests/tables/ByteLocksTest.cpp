#include <gtest/gtest.h>

#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/ByteLocks.h"

namespace veskaro::tables {
namespace {

using platform::SimCall;

class ByteLocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        disk.write("/sim/f", std::vector<uint8_t>(100, 0));
        platform::FileError e;
        mine = files.openExisting("/sim/f", e);
        theirs = files.openExisting("/sim/f", e);
        locks = std::make_unique<ByteLocks>(*mine, clock);
    }
    bool theyCanLock(uint64_t offset) {
        if (theirs->lock(offset, 1) != platform::LockOutcome::Granted) return false;
        theirs->unlock(offset, 1);
        return true;
    }
    platform::SimDisk disk;
    platform::SimFileSystem files{disk};
    platform::SimClock clock;
    std::unique_ptr<platform::File> mine, theirs;
    std::unique_ptr<ByteLocks> locks;
};

TEST_F(ByteLocksTest, NestedHolds_LockTheByteOnceAndReleaseOnLast) {
    ASSERT_EQ(locks->acquire(40), Failure::None);
    disk.resetCalls();
    ASSERT_EQ(locks->acquire(40), Failure::None);
    EXPECT_EQ(disk.calls(SimCall::Lock), 0u);
    EXPECT_EQ(locks->release(40), Failure::None);
    EXPECT_FALSE(theyCanLock(40));
    EXPECT_EQ(locks->release(40), Failure::None);
    EXPECT_TRUE(theyCanLock(40));
    EXPECT_EQ(locks->release(40), Failure::UnlockFailed);
}

TEST_F(ByteLocksTest, CoverAroundHeldByte_ReleaseKeepsTheHeldByte) {
    ASSERT_EQ(locks->acquire(16), Failure::None);
    ASSERT_EQ(locks->acquireWholeFile(), Failure::None);
    EXPECT_FALSE(theyCanLock(3));
    disk.resetCalls();
    ASSERT_EQ(locks->acquire(60), Failure::None);  // inside the cover: no call
    EXPECT_EQ(disk.calls(SimCall::Lock), 0u);
    EXPECT_EQ(locks->release(60), Failure::None);
    ASSERT_EQ(locks->releaseWholeFile(), Failure::None);
    EXPECT_TRUE(theyCanLock(3));
    EXPECT_TRUE(theyCanLock(60));
    EXPECT_FALSE(theyCanLock(16));
}

TEST_F(ByteLocksTest, CoverRefused_TakesNothing) {
    ASSERT_EQ(theirs->lock(50, 1), platform::LockOutcome::Granted);
    EXPECT_EQ(locks->acquireCover(10, 90), Failure::LockConflict);
    theirs->unlock(50, 1);
    EXPECT_FALSE(disk.isLocked("/sim/f", 0, 100));
}

TEST_F(ByteLocksTest, LocksUnsupported_CountAsGranted) {
    disk.setLocksUnsupported(true);
    EXPECT_EQ(locks->acquire(5), Failure::None);
    EXPECT_EQ(locks->release(5), Failure::None);
}

TEST_F(ByteLocksTest, FailingLockCall_GivesLockFailedWithoutRetry) {
    disk.fail(SimCall::Lock, 1, platform::FileError::Unknown);
    EXPECT_EQ(locks->acquire(5, 2000), Failure::LockFailed);
    EXPECT_TRUE(clock.sleeps().empty());
}

}  // namespace
}  // namespace veskaro::tables
