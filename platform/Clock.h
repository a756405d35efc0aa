// Millisecond tick, sleep and the wall clock, behind a seam so that lock retries and
// use counts are testable without waiting.
#pragma once

#include <cstdint>

namespace veskaro::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment; wraps like GetTickCount.
    virtual uint32_t tickMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Seconds since 1970 by the wall clock, which the operator or the network may set.
    virtual int64_t wallSeconds() = 0;
};

Clock& systemClock();

}  // namespace veskaro::platform
