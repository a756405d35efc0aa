/*
 * Checks that simulated time stands still until a test sleeps or advances it, that the 32-bit tick
 * wraps, and that sleeps are recorded and reported to a callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimClock.h"

namespace veskaro::platform {
namespace {

TEST(SimClock, TickMs_MovesOnlyBySleepsAndAdvance_AndWraps) {
    SimClock clock(UINT32_MAX - 5);
    EXPECT_EQ(clock.tickMs(), UINT32_MAX - 5);
    EXPECT_EQ(clock.tickMs(), UINT32_MAX - 5);

    clock.sleepMs(5);
    EXPECT_EQ(clock.tickMs(), UINT32_MAX);
    // UINT32_MAX plus 3 wraps to 2. Only the sleeps enter the record below: 5 + 10 = 15.
    clock.advance(3);
    EXPECT_EQ(clock.tickMs(), 2u);
    clock.sleepMs(10);
    EXPECT_EQ(clock.tickMs(), 12u);

    EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{5, 10}));
    EXPECT_EQ(clock.totalSleptMs(), 15u);
}

TEST(SimClock, OnSleep_RunsAfterTheTickMoved_AndMayUseTheClock) {
    SimClock clock;
    std::vector<uint32_t> seen;
    // Packs tick and duration into one number: 7 * 1000 + 7, then 10 * 1000 + 2 after the silent
    // advance to 8.
    clock.onSleep([&](uint32_t ms) { seen.push_back(clock.tickMs() * 1000 + ms); });

    clock.sleepMs(7);
    clock.advance(1);
    clock.sleepMs(2);
    EXPECT_EQ(seen, (std::vector<uint32_t>{7007, 10002}));
}

}  // namespace
}  // namespace veskaro::platform
