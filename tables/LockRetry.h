// Waiting out another process's lock on a shared table: the one retry loop of the program's
// writes and of the table tool. A lock goes away, so a sequence it refused is tried again
// after a pause, for a bounded time; any other failure would only repeat, so it ends the
// wait at once.
//
// Threads: any; the loop holds nothing of its own. A caller that serialises table
// sequences (the program's tables' turn) takes the turn inside each try and lets it go
// before the pause.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace veskaro::tables {

// What one try came to: done, whatever its outcome, or worth another try after a pause
// (another process's lock refused it). A try that comes to Again must have left nothing
// behind that counts.
enum class Try { Done, Again };

// Again when this thread's latest table failure is another process's lock
// (isLockRefusal); Done for any other failure, and for none.
Try againWhenLocked();

// Runs attempt until it is Done or boundMs have passed since the first try, pausing
// locking::retryPauseMs between tries through pause (clock.sleepMs when empty); the last
// pause is cut so that the wait never runs over boundMs. The tick may wrap meanwhile.
// True when the last try was Done; false when the time ran out on Again.
bool retryUntilDone(platform::Clock& clock, uint32_t boundMs, const std::function<Try()>& attempt,
                    const std::function<void(uint32_t ms)>& pause = {});

}  // namespace veskaro::tables
