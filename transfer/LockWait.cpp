#include "transfer/LockWait.h"

#include "tables/LockRetry.h"

namespace veskaro::transfer {

bool retryWhileLocked(platform::Clock& clock, uint32_t boundMs,
                      const std::function<bool()>& attempt, bool* waited) {
    if (waited) *waited = false;
    bool done = false;
    tables::retryUntilDone(
        clock, boundMs,
        [&] {
            done = attempt();
            return done ? tables::Try::Done : tables::againWhenLocked();
        },
        [&](uint32_t ms) {
            clock.sleepMs(ms);
            if (waited) *waited = true;
        });
    return done;
}

}  // namespace veskaro::transfer
