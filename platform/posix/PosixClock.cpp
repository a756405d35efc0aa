// The monotonic clock, so that lock-retry timeouts ignore changes of the wall clock.
#include <time.h>

#include <cerrno>

#include "platform/Clock.h"

namespace veskaro::platform {

namespace {

class PosixClock final : public Clock {
public:
    uint32_t tickMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                      static_cast<uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);  // wraps like GetTickCount
    }

    int64_t wallSeconds() override { return static_cast<int64_t>(time(nullptr)); }

    void sleepMs(uint32_t ms) override {
        timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        while (nanosleep(&left, &left) == -1 && errno == EINTR) {
        }
    }
};

}  // namespace

Clock& systemClock() {
    static PosixClock clock;
    return clock;
}

}  // namespace veskaro::platform
