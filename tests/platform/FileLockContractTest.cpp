// The byte locks of the File contract, on each implementation of fileImpls(): exclusion
// between two opens, unlock, release on close, ranges at the edges, and the table of
// LockRuleCases, where POSIX and Windows rules answer differently.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "FileContract.h"
#include "LockRuleCases.h"

namespace veskaro::platform {
namespace {

// The held range is bytes 10 to 19. Byte 19 and the range 5 to 10 each touch it by one byte and
// are refused, while byte 20 and the range 0 to 9 lie right beside it.
TEST_P(FileLockContract, Lock_RefusesAnotherOpen_OnlyOnOverlappingBytes) {
    ASSERT_EQ(first->lock(10, 10), LockOutcome::Granted);

    EXPECT_EQ(second->lock(19, 1), LockOutcome::Refused);
    EXPECT_EQ(second->error(), FileError::LockConflict);
    EXPECT_EQ(second->lock(5, 6), LockOutcome::Refused);
    EXPECT_EQ(second->lock(20, 1), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0, 10), LockOutcome::Granted);

    ASSERT_TRUE(first->unlock(10, 10));
    EXPECT_EQ(second->lock(10, 10), LockOutcome::Granted);
}

// Locks must belong to the open, not to the process. Classic POSIX record locks belong to the
// process and would grant the second call here.
TEST_P(FileLockContract, Lock_RefusesAnotherOpenOfTheSameProcess) {
    auto again = open("t.edb", 0);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(first->lock(0, 1), LockOutcome::Granted);
    EXPECT_EQ(again->lock(0, 1), LockOutcome::Refused);
}

TEST_P(FileLockContract, Lock_IsReleased_WhenTheHoldingFileCloses) {
    ASSERT_EQ(first->lock(0, 2), LockOutcome::Granted);
    ASSERT_EQ(first->lock(5, 2), LockOutcome::Granted);
    first.reset();
    // Asked before second takes its lock, since the rig counts the locks of any other open and
    // second's would count too.
    EXPECT_FALSE(rig->isLocked("t.edb", 0, 16));
    EXPECT_EQ(second->lock(0, 8), LockOutcome::Granted);
}

// fcntl reads a length of 0 as everything up to the end of the file, so an empty range handed on
// as it is would make the second call fail.
TEST_P(FileLockContract, Lock_LocksNothing_WhenRangeIsEmpty) {
    EXPECT_EQ(first->lock(0, 0), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0, 1000), LockOutcome::Granted);  // not "to the end"
}

TEST_P(FileLockContract, Lock_WorksBeyondTheEndOfTheFile) {
    ASSERT_EQ(first->lock(uint64_t{1} << 40, 1), LockOutcome::Granted);
    EXPECT_EQ(second->lock(uint64_t{1} << 40, 1), LockOutcome::Refused);
    EXPECT_EQ(first->length(), 0);
    ASSERT_TRUE(first->unlock(uint64_t{1} << 40, 1));
    EXPECT_EQ(second->lock(uint64_t{1} << 40, 1), LockOutcome::Granted);
}

TEST_P(FileLockContract, Lock_NeverWrapsRound_WhenRangeRunsPastTheLastByte) {
    // UINT64_MAX - 1 plus 10 comes to 8 in 64 bits, so an end computed that way could lock bytes 0
    // to 7 instead of the last bytes there are.
    const LockOutcome outcome = first->lock(UINT64_MAX - 1, 10);
    if (traits().lockPastTheLastByte) {
        EXPECT_EQ(outcome, *traits().lockPastTheLastByte);
    }
    // Either answer is allowed but must hold together: a granted lock really covers the byte it
    // starts at, and any other answer gives LockFailed, as no other open is in the way.
    if (outcome == LockOutcome::Granted) {
        EXPECT_EQ(second->lock(UINT64_MAX - 1, 1), LockOutcome::Refused);
    } else {
        EXPECT_EQ(first->error(), FileError::LockFailed);
    }
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Granted);
}

TEST_P(FileLockContract, WholeFileLockLength_FromZero_CoversEveryTableByte) {
    ASSERT_EQ(first->lock(0, 0x7FFFFFFF), LockOutcome::Granted);
    EXPECT_EQ(second->lock(0x7FFFFFFE, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(0x7FFFFFFF, 1), LockOutcome::Granted);
}

// POSIX merges a handle's overlapping ranges into one; Windows refuses the second.
TEST_P(FileLockContract, Lock_OverTheSameHandlesBytes_MergesOrIsRefused) {
    // first holds 0 to 3 and asks for 2 to 5. Merged, it holds 0 to 5 and byte 5 is refused to
    // second; where the call is refused, bytes 4 and 5 stay free.
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    EXPECT_EQ(first->lock(2, 4), posixRules() ? LockOutcome::Granted : LockOutcome::Refused);
    EXPECT_EQ(second->lock(5, 1), posixRules() ? LockOutcome::Refused : LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(0, 4));

    EXPECT_EQ(second->lock(3, 1), LockOutcome::Granted);  // the merged range was cut
    // Under POSIX rules the unlock of 0 to 3 leaves 4 to 5 of the merged range; under Windows
    // rules it removed first's only lock.
    EXPECT_EQ(second->lock(4, 1), posixRules() ? LockOutcome::Refused : LockOutcome::Granted);
}

// POSIX splits a range round an unlocked middle; Windows unlocks exact ranges only.
TEST_P(FileLockContract, Unlock_OfTheMiddle_SplitsTheRangeOrFails) {
    ASSERT_EQ(first->lock(0, 10), LockOutcome::Granted);
    EXPECT_EQ(first->unlock(3, 2), posixRules());

    // POSIX rules leave 0 to 2 and 5 to 9 held. The checks below try both bytes beside the hole
    // and both outer ends, so a piece cut too short or dropped is noticed.
    EXPECT_EQ(second->lock(3, 2), posixRules() ? LockOutcome::Granted : LockOutcome::Refused);
    EXPECT_EQ(second->lock(2, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(5, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Refused);
    EXPECT_EQ(second->lock(9, 1), LockOutcome::Refused);
    EXPECT_TRUE(rig->isLocked("t.edb", 0, 3));
    EXPECT_FALSE(rig->isLocked("t.edb", 10, 100));
}

// Adjacent ranges: POSIX merges them, Windows keeps them apart; each unlocks on its own.
TEST_P(FileLockContract, Unlock_OfOneOfTwoAdjacentRanges_LeavesTheOther) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    ASSERT_EQ(first->lock(4, 4), LockOutcome::Granted);
    ASSERT_TRUE(first->unlock(4, 4));

    EXPECT_EQ(second->lock(4, 4), LockOutcome::Granted);
    EXPECT_EQ(second->lock(3, 1), LockOutcome::Refused);
    ASSERT_TRUE(first->unlock(0, 4));
    EXPECT_EQ(first->unlock(0, 4), posixRules());  // already gone: only POSIX shrugs
    EXPECT_EQ(second->lock(0, 4), LockOutcome::Granted);
}

// An unlock reaches only the caller's own locks. POSIX rules call it a success even so, and it is
// the last check that shows first still holds its bytes.
TEST_P(FileLockContract, Unlock_LeavesAnotherOpensLocks) {
    ASSERT_EQ(first->lock(0, 4), LockOutcome::Granted);
    EXPECT_EQ(second->unlock(0, 4), posixRules());
    EXPECT_EQ(second->lock(0, 1), LockOutcome::Refused);
}

// Another open's reads and writes of locked bytes: refused where locks are mandatory,
// let through elsewhere. The locking open reads and writes them either way.
TEST_P(FileLockContract, LockedBytes_AreRefusedToAnotherOpen_OnlyWhereLocksAreMandatory) {
    ASSERT_TRUE(first->writeAt(0, "0123456789", 10));
    ASSERT_EQ(first->lock(4, 2), LockOutcome::Granted);
    char buffer[4] = {};

    // Both calls touch a single locked byte, 4 or 5. Where locks are mandatory that refuses the
    // whole read, byte 3 included.
    if (traits().mandatoryLocks) {
        EXPECT_EQ(second->readAt(3, buffer, 2), -1);
        EXPECT_EQ(second->error(), FileError::LockConflict);
        EXPECT_FALSE(second->writeAt(5, "x", 1));
        EXPECT_EQ(second->error(), FileError::LockConflict);
    } else {
        EXPECT_EQ(second->readAt(3, buffer, 2), 2);
        EXPECT_EQ(std::string(buffer, 2), "34");
        EXPECT_TRUE(second->writeAt(5, "x", 1));
    }
    EXPECT_EQ(second->readAt(0, buffer, 4), 4);
    EXPECT_TRUE(second->writeAt(6, "y", 1));

    EXPECT_EQ(first->readAt(4, buffer, 2), 2);
    EXPECT_TRUE(first->writeAt(4, "ab", 2));
    ASSERT_TRUE(first->unlock(4, 2));
    // The text is the same for both branches: an x that got through at byte 5 was overwritten by
    // first's ab, and byte 6 holds second's y.
    EXPECT_EQ(second->readAt(3, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3aby");
}

INSTANTIATE_TEST_SUITE_P(Files, FileLockContract, ::testing::ValuesIn(fileImpls()),
                         [](const auto& info) { return info.param.name; });

// The table of LockRuleCases: each call succeeds as the implementation's rules say.
class FileLockRules : public FileContractBase<std::tuple<FileImpl, LockRuleCase>> {
protected:
    const FileImpl& impl() const override { return std::get<0>(GetParam()); }
};

TEST_P(FileLockRules, Call_SucceedsAsThisSystemDoes) {
    const LockRuleCase& c = std::get<1>(GetParam());
    auto first = create("t.edb");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->writeAt(0, "0123456789abcdef", 16));
    auto second = open("t.edb");
    ASSERT_NE(second, nullptr);
    File* const handles[] = {first.get(), second.get()};
    // The rig is asked because it reports locks as another open meets them; under POSIX rules a
    // handle is not refused by its own lock.
    const bool done =
        playLockCase(c, handles, [&](uint64_t byte) { return rig->isLocked("t.edb", byte, 1); });
    EXPECT_EQ(done, traits().lockRules == LockRules::Posix ? c.posix : c.windows);
}

INSTANTIATE_TEST_SUITE_P(Calls, FileLockRules,
                         ::testing::Combine(::testing::ValuesIn(fileImpls()),
                                            ::testing::ValuesIn(lockRuleCases())),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace veskaro::platform
