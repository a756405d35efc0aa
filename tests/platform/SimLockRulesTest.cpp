// The two lock rules of the simulated disk, side by side, on the table of LockRuleCases.
#include <gtest/gtest.h>

#include <string>

#include "LockRuleCases.h"
#include "platform/sim/SimFileSystem.h"

namespace veskaro::platform {
namespace {

class SimLockRulesTest : public ::testing::TestWithParam<LockRuleCase> {
  protected:
    // Plays the current case under one rule, with one handle in each of two processes. Disk, file
    // systems and handles are all made anew, so locks left by one run can't affect the next.
    static bool play(SimLockRules rules) {
        SimDisk disk;
        disk.setLockRules(rules);
        disk.write("t.edb", SimDisk::Bytes(16, 0));
        SimFileSystem processA{disk};
        SimFileSystem processB{disk};
        FileError error = FileError::Unknown;
        auto first = processA.openExisting("t.edb", error);
        auto second = processB.openExisting("t.edb", error);
        // Borrowed pointers: first and second keep the files open until the case has been played.
        File* const handles[] = {first.get(), second.get()};
        return playLockCase(GetParam(), handles,
                            [&](uint64_t byte) { return disk.isLocked("t.edb", byte); });
    }
};

// Each row carries an expected result for both rules, so one case run twice shows where they
// differ.
TEST_P(SimLockRulesTest, Call_SucceedsAsEachSystemWould) {
    EXPECT_EQ(play(SimLockRules::Posix), GetParam().posix);
    EXPECT_EQ(play(SimLockRules::Windows), GetParam().windows);
}

// Names each test after its row; GoogleTest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, SimLockRulesTest, ::testing::ValuesIn(lockRuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class SimWindowsLocks : public ::testing::Test {
  protected:
    void SetUp() override {
        disk.setLockRules(SimLockRules::Windows);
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
    // The handles come after the disk and the file systems, so they are destroyed, and their files
    // closed, first.
    std::unique_ptr<File> first;
    std::unique_ptr<File> second;
};

TEST_F(SimWindowsLocks, AdjacentRanges_StaySeparate_EachUnlocksOnItsOwn) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    ASSERT_EQ(first->lock(4, 4), LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(4, 4));

    // Only bytes 4 to 7 were given up. Byte 3 is the last of the first range, still held, so the
    // next call is refused.
    EXPECT_EQ(second->lock(4, 4), LockOutcome::Granted);
    EXPECT_EQ(second->lock(3, 1), LockOutcome::Refused);
    ASSERT_TRUE(first->unlock(0, 4));
    EXPECT_FALSE(first->unlock(0, 4));  // already gone
    // Granted beside the second handle's own lock: this range ends at byte 3 and that one starts
    // at 4.
    EXPECT_EQ(second->lock(0, 4), LockOutcome::Granted);
}

TEST_F(SimWindowsLocks, ClosingAHandle_ReleasesEveryRangeItLocked) {
    ASSERT_EQ(first->lock(0, 2), LockOutcome::Granted);
    ASSERT_EQ(first->lock(5, 2), LockOutcome::Granted);
    first.reset();
    EXPECT_FALSE(disk.isLocked("t.edb", 0, 16));
    // Bytes 0 to 7 overlap both old ranges, 0-1 and 5-6, so this would be refused if either had
    // outlived the handle.
    EXPECT_EQ(second->lock(0, 8), LockOutcome::Granted);
}

TEST_F(SimWindowsLocks, Rules_ApplyToLocksOnly_AndOutliveClearFaults) {
    ASSERT_EQ(first->lock(4, 4), LockOutcome::Granted);
    char buffer[4] = {};
    EXPECT_EQ(second->readAt(4, buffer, 4), 4);  // reads follow setMandatoryLocks

    disk.clearFaults();
    EXPECT_EQ(disk.lockRules(), SimLockRules::Windows);
    // Byte 5 lies inside the handle's own range 4-7, and under Windows rules even the owner can't
    // lock it twice. The refusal shows that the lock survived clearFaults as well as the rule.
    EXPECT_EQ(first->lock(5, 1), LockOutcome::Refused);
}

}  // namespace
}  // namespace veskaro::platform
