#include <gtest/gtest.h>

#include <numeric>

#include "platform/sim/SimClock.h"
#include "tables/Failure.h"
#include "tables/LockProtocol.h"
#include "tables/LockRetry.h"

namespace veskaro::tables {
namespace {

// Only another process's lock is worth a wait; damage and a missing table repeat.
TEST(LockRetry, AgainWhenLocked_OnlyForTheLockRefusals) {
    const struct {
        Failure code;
        Try expected;
    } cases[] = {
        {Failure::LockConflict, Try::Again},     {Failure::LockFailed, Try::Again},
        {Failure::SharingViolation, Try::Again}, {Failure::RecordReadFailed, Try::Done},
        {Failure::MemoAccessFailed, Try::Done},  {Failure::None, Try::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        setFailure(c.code);
        EXPECT_EQ(againWhenLocked(), c.expected);
    }
    clearFailure();
}

// The wait never runs over its bound, also when the tick wraps meanwhile, and a given
// pause takes the place of the clock's sleep.
TEST(LockRetry, RetryUntilDone_BoundedByTheTime_AcrossTheTickWrap) {
    const struct {
        const char* what;
        uint32_t startMs, boundMs;
        int doneAfter;  // the try that is done; 0 for none
        bool done;
    } cases[] = {
        {"done at once", 100, 2000, 1, true},
        {"done at the fourth try", 100, 2000, 4, true},
        {"never done", 100, 2000, 0, false},
        {"never done, the tick wraps", 0xFFFFFF00u, 2000, 0, false},
        {"no time at all", 100, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimClock clock{c.startMs};
        std::vector<uint32_t> pauses;
        int tries = 0;
        const bool done = retryUntilDone(
            clock, c.boundMs, [&] { return ++tries == c.doneAfter ? Try::Done : Try::Again; },
            [&](uint32_t ms) {
                pauses.push_back(ms);
                clock.advance(ms);
            });
        EXPECT_EQ(done, c.done);
        EXPECT_TRUE(clock.sleeps().empty());
        EXPECT_EQ(static_cast<int>(pauses.size()), tries - 1);
        const uint64_t waited = std::accumulate(pauses.begin(), pauses.end(), uint64_t{0});
        if (c.done) {
            EXPECT_EQ(tries, c.doneAfter);
            EXPECT_LT(waited, c.boundMs);
        } else {
            EXPECT_EQ(waited, c.boundMs);
        }
        for (uint32_t ms : pauses) EXPECT_LE(ms, locking::kLongestRetryPauseMs);
    }
}

// Without a pause of its own the loop sleeps on the clock.
TEST(LockRetry, RetryUntilDone_SleepsOnTheClockByDefault) {
    platform::SimClock clock{40};
    int tries = 0;
    EXPECT_TRUE(retryUntilDone(clock, 2000, [&] { return ++tries == 3 ? Try::Done : Try::Again; }));
    EXPECT_EQ(clock.sleeps().size(), 2u);
}

}  // namespace
}  // namespace veskaro::tables
