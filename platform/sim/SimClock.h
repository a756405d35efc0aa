// A Clock for tests: time moves only when the code under test sleeps or the test calls
// advance(). Each sleep is recorded, and an optional hook runs on it so that a test can
// change the world (say, release a lock) while the code waits. Safe to use from
// several threads; the hook runs without the clock's mutex held.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace veskaro::platform {

class SimClock final : public Clock {
public:
    explicit SimClock(uint32_t startMs = 0) : now_(startMs) {}

    uint32_t tickMs() override;
    // Advances the tick by ms (wrapping), records ms, then runs the hook.
    void sleepMs(uint32_t ms) override;

    // Starts in November 2023 and moves on with the tick.
    int64_t wallSeconds() override;
    void setWallSeconds(int64_t seconds);

    void advance(uint32_t ms);
    std::vector<uint32_t> sleeps() const;  // every sleepMs argument, oldest first
    uint64_t totalSleptMs() const;
    void onSleep(std::function<void(uint32_t ms)> hook);

private:
    mutable std::mutex mutex_;
    uint32_t now_;
    // Milliseconds since 1970.
    int64_t wallMs_ = int64_t(1700000000) * 1000;
    std::vector<uint32_t> sleeps_;
    std::function<void(uint32_t)> hook_;
};

}  // namespace veskaro::platform
