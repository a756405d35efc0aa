#include <gtest/gtest.h>

#include "TableTestSupport.h"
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
        disk.setLockRules(testing::lockRulesUnderTest());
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

// A handle whose device went away (a dropped share) is no lock to wait for: it says the
// device's reason, in a cover too, and nothing stays locked.
TEST_F(ByteLocksTest, LockCallOnAGoneDevice_GivesHardwareFaultWithoutRetry) {
    disk.fail(SimCall::Lock, 1, platform::FileError::HardwareFault, platform::SimRepeat::ForGood);
    EXPECT_EQ(locks->acquire(5, 2000), Failure::HardwareFault);
    EXPECT_EQ(locks->acquireCover(10, 90), Failure::HardwareFault);
    EXPECT_TRUE(clock.sleeps().empty());
    disk.clearFaults();
    EXPECT_FALSE(disk.isLocked("/sim/f", 0, 100));
}

// Covers nested around held bytes, released in reverse order, on Windows rules whatever
// the suite runs under: there a lock over the handle's own locks is refused and only an
// exact range unlocks, so every byte shows whether it is locked exactly once.
TEST_F(ByteLocksTest, NestedCoversAroundHeldBytes_OnWindowsRules_EveryByteLockedExactlyWhileHeld) {
    disk.setLockRules(platform::SimLockRules::Windows);
    ASSERT_EQ(locks->acquire(16), Failure::None);           // on the file
    ASSERT_EQ(locks->acquireCover(10, 40), Failure::None);  // around 16
    ASSERT_EQ(locks->acquire(20), Failure::None);           // under the cover
    ASSERT_EQ(locks->acquireWholeFile(), Failure::None);    // around 16 and the cover
    ASSERT_EQ(locks->acquire(60), Failure::None);           // under the whole file
    EXPECT_FALSE(theyCanLock(0));
    EXPECT_FALSE(theyCanLock(80));

    ASSERT_EQ(locks->releaseWholeFile(), Failure::None);
    EXPECT_FALSE(theyCanLock(60));  // still held: locked on its own now
    EXPECT_FALSE(theyCanLock(25));  // the inner cover stays
    EXPECT_TRUE(theyCanLock(80));
    ASSERT_EQ(locks->releaseCover(), Failure::None);
    EXPECT_TRUE(theyCanLock(25));
    EXPECT_FALSE(theyCanLock(20));
    EXPECT_FALSE(theyCanLock(16));

    EXPECT_EQ(locks->release(60), Failure::None);
    EXPECT_EQ(locks->release(20), Failure::None);
    EXPECT_EQ(locks->release(16), Failure::None);
    EXPECT_FALSE(disk.isLocked("/sim/f", 0, 100));
}

// A byte held before a cover was taken, let go and taken again while the cover stands,
// lies in the gap the cover left for it: it must be locked on the file again.
TEST_F(ByteLocksTest, ByteLetGoAndRetakenInsideACover_IsLockedAgain) {
    ASSERT_EQ(locks->acquire(16), Failure::None);
    ASSERT_EQ(locks->acquireWholeFile(), Failure::None);
    ASSERT_EQ(locks->release(16), Failure::None);
    ASSERT_EQ(locks->acquire(16), Failure::None);
    EXPECT_FALSE(theyCanLock(16));

    ASSERT_EQ(locks->releaseWholeFile(), Failure::None);
    EXPECT_FALSE(theyCanLock(16));
    EXPECT_EQ(locks->release(16), Failure::None);
    EXPECT_FALSE(disk.isLocked("/sim/f", 0, 100));
}

}  // namespace
}  // namespace veskaro::tables
