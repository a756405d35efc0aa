// Millisecond tick and sleep, behind a seam so that lock retries are testable without
// waiting.
#pragma once

#include <cstdint>

namespace veskaro::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment; wraps like GetTickCount.
    virtual uint32_t tickMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
};

Clock& systemClock();

}  // namespace veskaro::platform
