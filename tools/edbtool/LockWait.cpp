/*
 * Repeats an attempt while it fails with a lock conflict, until it succeeds, fails for another
 * reason or uses up the time bound.
 */
#include "tools/edbtool/LockWait.h"

#include "tables/Failure.h"
#include "tables/LockProtocol.h"

namespace veskaro::edbtool {

bool retryWhileLocked(platform::Clock& clock, uint32_t boundMs,
                      const std::function<bool()>& attempt, bool* waited) {
    const uint32_t started = clock.tickMs();
    if (waited) *waited = false;
    for (;;) {
        // The attempt comes before the time check, so a boundMs of 0 still gives one try.
        if (attempt()) return true;
        if (tables::lastFailure().code != tables::Failure::LockConflict) return false;
        // Unsigned difference: the tick may wrap while we wait.
        if (clock.tickMs() - started >= boundMs) return false;
        clock.sleepMs(tables::locking::retryPauseMs(clock.tickMs()));
        if (waited) *waited = true;
    }
}

}  // namespace veskaro::edbtool
