#include "platform/sim/SimClock.h"

#include <numeric>

namespace veskaro::platform {

uint32_t SimClock::tickMs() {
    std::lock_guard<std::mutex> guard(mutex_);
    return now_;
}

void SimClock::sleepMs(uint32_t ms) {
    std::function<void(uint32_t)> hook;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        now_ += ms;
        wallMs_ += ms;
        sleeps_.push_back(ms);
        hook = hook_;
    }
    if (hook) hook(ms);
}

void SimClock::advance(uint32_t ms) {
    std::lock_guard<std::mutex> guard(mutex_);
    now_ += ms;
    wallMs_ += ms;
}

int64_t SimClock::wallSeconds() {
    std::lock_guard<std::mutex> guard(mutex_);
    return wallMs_ / 1000;
}

void SimClock::setWallSeconds(int64_t seconds) {
    std::lock_guard<std::mutex> guard(mutex_);
    wallMs_ = seconds * 1000;
}

std::vector<uint32_t> SimClock::sleeps() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return sleeps_;
}

uint64_t SimClock::totalSleptMs() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return std::accumulate(sleeps_.begin(), sleeps_.end(), uint64_t{0});
}

void SimClock::onSleep(std::function<void(uint32_t ms)> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    hook_ = std::move(hook);
}

}  // namespace veskaro::platform
