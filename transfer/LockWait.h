// Waiting out another process's lock on a shared table. A writer holds the header lock
// only for the moment of one add, so a tool that meets it tries again, for a bounded time,
// instead of giving up at once.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"
#include "tables/LockProtocol.h"

namespace veskaro::transfer {

// How long a tool waits for one add when another process's locks keep refusing it.
inline constexpr uint32_t kLockWaitMs = 5000;
// How long it waits to open a table (and read its header, and scan it before an import).
// The open needs the whole file free, a moment when no other process holds any byte of
// it, which on a busy table comes far more rarely than a free header; and nothing has
// been done yet, so a longer wait costs only time.
inline constexpr uint32_t kOpenWaitMs = 30000;

// A writer that adds without a break holds the header lock nearly all the time, and a
// process that retries every 20 to 39 ms (this tool's waits, the layer's count) could
// miss every free moment until the whole import ends. So a long import pauses for
// kSharePauseMs, longer than any of those sleeps, after each kShareSliceMs of adding.
inline constexpr uint32_t kShareSliceMs = 200;
inline constexpr uint32_t kSharePauseMs = 40;
static_assert(kSharePauseMs > tables::locking::kLongestRetryPauseMs);

// Runs attempt until it succeeds, fails for another reason than a lock another process
// holds (tables::isLockRefusal), or boundMs have passed since the first try, through the
// one retry loop (tables::retryUntilDone).
// Only for attempts that, failing with LockConflict, left nothing behind that counts.
// Returns the last attempt's result; the layer's failure reason is that attempt's.
// waited, when given, tells whether it slept.
bool retryWhileLocked(platform::Clock& clock, uint32_t boundMs,
                      const std::function<bool()>& attempt, bool* waited = nullptr);

}  // namespace veskaro::transfer
