#include <gtest/gtest.h>

#include "platform/sim/SimClock.h"
#include "platform/sim/SimDisk.h"
#include "platform/sim/SimFileSystem.h"
#include "tables/LockProtocol.h"
#include "tablework/TableWrites.h"
#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::tablework {
namespace {

using tables::locking::kSharedWriteRetryMs;

// How often a write is tried and how long it waits: until it is done, or for the retry
// time at most; and without a worker, once, for no wait may fall on the UI thread.
TEST(TableWrites, TriesUntilDoneOrTheRetryTimeIsUp_OnceWithoutAWorker) {
    const struct {
        const char* what;
        bool worker;
        int doneAfter;  // the try that is done; 0 for none
        uint32_t startMs;
        int tries;  // -1: one more than the pauses
        uint64_t sleptMs;
    } cases[] = {
        {"done at once", true, 1, 40, 1, 0},
        {"done at the third try", true, 3, 40, 3, 2 * tables::locking::kRetryPauseBaseMs},
        // Pauses of 20 to 39 ms from here: the last one is cut to end with the retry time.
        {"never done", true, 0, 45, -1, kSharedWriteRetryMs},
        {"no worker", false, 0, 40, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SimDisk disk;
        platform::SimFileSystem files{disk};
        platform::SimClock clock{c.startMs};
        tables::TableRegistry registry{files, clock};
        ui::HeadlessWindowLayer layer;
        TableWrites writes(layer, registry, clock, [&](std::function<void()> job) {
            if (c.worker) job();
            return c.worker;
        });
        int tries = 0, reports = 0;
        writes.run(
            [&] {
                ++tries;
                return tries == c.doneAfter ? tables::Try::Done : tables::Try::Again;
            },
            [&] { ++reports; });
        EXPECT_EQ(reports, 1);
        if (c.tries > 0) {
            EXPECT_EQ(tries, c.tries);
        } else {
            EXPECT_EQ(size_t(tries), clock.sleeps().size() + 1);  // a try after each pause
        }
        EXPECT_EQ(clock.totalSleptMs(), c.sleptMs);
        for (uint32_t pause : clock.sleeps())
            EXPECT_LE(pause, tables::locking::kLongestRetryPauseMs);
    }
}

}  // namespace
}  // namespace veskaro::tablework
