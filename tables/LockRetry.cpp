/*
 * Repeats a caller's attempt until it reports Done or the time bound is used up. The attempt runs
 * before the clock is compared, so even a bound of 0 gives one try.
 */
#include "tables/LockRetry.h"

#include <algorithm>

#include "tables/Failure.h"
#include "tables/LockProtocol.h"

namespace veskaro::tables {

Try againWhenLocked() { return isLockRefusal(lastFailure().code) ? Try::Again : Try::Done; }

bool retryUntilDone(platform::Clock& clock, uint32_t boundMs, const std::function<Try()>& attempt,
                    const std::function<void(uint32_t ms)>& pause) {
    const uint32_t started = clock.tickMs();
    for (;;) {
        if (attempt() == Try::Done) return true;
        // Unsigned difference: the tick may wrap while we wait.
        const uint32_t spent = clock.tickMs() - started;
        if (spent >= boundMs) return false;
        // The check above leaves boundMs - spent at 1 or more, so the subtraction cannot wrap.
        const uint32_t ms = std::min(locking::retryPauseMs(clock.tickMs()), boundMs - spent);
        if (pause) {
            pause(ms);
        } else {
            clock.sleepMs(ms);
        }
    }
}

}  // namespace veskaro::tables
