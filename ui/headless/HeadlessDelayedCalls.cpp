#include "ui/headless/HeadlessWindowLayer.h"

namespace veskaro::ui {

void HeadlessWindowLayer::useClock(platform::Clock& clock) {
    std::lock_guard lock(mutex_);
    clock_ = &clock;
}

void HeadlessWindowLayer::after(uint32_t ms, std::function<void()> call) {
    std::lock_guard lock(mutex_);
    delayed_.push_back({clock_ ? clock_->tickMs() : 0, clock_ ? ms : 0, std::move(call)});
}

size_t HeadlessWindowLayer::delayedCalls() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
}

void HeadlessWindowLayer::runDueCalls() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        const uint32_t now = clock_ ? clock_->tickMs() : 0;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (now - it->askedAt >= it->ms) {
                due.push_back(std::move(it->call));
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Without the mutex: a call reads and writes the layer, and may ask for more calls.
    for (auto& call : due) call();
}

}  // namespace veskaro::ui
