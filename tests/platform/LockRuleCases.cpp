/*
 * Holds the shared table of lock and unlock calls and plays one row of it on two open files.
 * Playing makes the row's earlier calls, notes which bytes are locked, makes the call under test
 * and gives back whether it succeeded; the caller compares that with the posix or windows column.
 * isLocked must look from an open other than the two handles, or their own locks could go unseen.
 */
#include "LockRuleCases.h"

#include <gtest/gtest.h>

namespace veskaro::platform {

namespace {

constexpr LockOp L = LockOp::Lock;
constexpr LockOp U = LockOp::Unlock;

// Whether each of the bytes the cases touch is locked.
std::vector<bool> lockedBytes(const std::function<bool(uint64_t)>& isLocked) {
    std::vector<bool> locked;
    // Bytes 0 to 11 go past byte 9, the last one reached by a call that is expected to fail.
    for (uint64_t b = 0; b < 12; ++b) locked.push_back(isLocked(b));
    return locked;
}

}  // namespace

const std::vector<LockRuleCase>& lockRuleCases() {
    static const std::vector<LockRuleCase> cases = {
        {"SameHandle_Overlapping", {{0, L, 0, 4}}, {0, L, 2, 4}, true, false},
        {"SameHandle_SameRangeAgain", {{0, L, 0, 4}}, {0, L, 0, 4}, true, false},
        {"SameHandle_AroundItsByte", {{0, L, 4, 1}}, {0, L, 0, 10}, true, false},
        {"SameHandle_Adjacent", {{0, L, 0, 4}}, {0, L, 4, 4}, true, true},
        {"OtherHandle_Overlapping", {{0, L, 0, 4}}, {1, L, 3, 1}, false, false},
        {"OtherHandle_Adjacent", {{0, L, 0, 4}}, {1, L, 4, 1}, true, true},
        {"BeyondTheEnd", {}, {0, L, 1000, 10}, true, true},
        {"Unlock_Exact", {{0, L, 2, 4}}, {0, U, 2, 4}, true, true},
        {"Unlock_PartOfARange", {{0, L, 0, 10}}, {0, U, 3, 2}, true, false},
        {"Unlock_MoreThanARange", {{0, L, 2, 2}}, {0, U, 0, 8}, true, false},
        {"Unlock_TwoAdjacentRangesAtOnce", {{0, L, 0, 4}, {0, L, 4, 4}}, {0, U, 0, 8}, true, false},
        {"Unlock_AnotherHandlesRange", {{0, L, 0, 4}}, {1, U, 0, 4}, true, false},
        {"Unlock_NothingLocked", {}, {0, U, 0, 4}, true, false},
    };
    return cases;
}

bool playLockCase(const LockRuleCase& c, File* const handles[2],
                  const std::function<bool(uint64_t)>& isLocked) {
    auto apply = [&](const LockCall& call) {
        File& file = *handles[call.handle];
        return call.op == L ? file.lock(call.offset, call.length) == LockOutcome::Granted
                            : file.unlock(call.offset, call.length);
    };
    // EXPECT, as googletest's ASSERT macros need a function that returns void; a setup call that
    // fails is reported and the case plays on.
    for (const LockCall& call : c.before) EXPECT_TRUE(apply(call));
    const std::vector<bool> before = lockedBytes(isLocked);
    const bool done = apply(c.call);
    if (!done) {
        // Each lock the table expects to fail runs into a range already held, hence LockConflict;
        // each such unlock names a range its handle does not hold exactly, hence LockFailed.
        EXPECT_EQ(handles[c.call.handle]->error(),
                  c.call.op == L ? FileError::LockConflict : FileError::LockFailed);
        EXPECT_EQ(lockedBytes(isLocked), before);
    }
    return done;
}

}  // namespace veskaro::platform
