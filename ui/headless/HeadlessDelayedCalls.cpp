#include "ui/headless/HeadlessDelayedCalls.h"

namespace veskaro::ui {

void HeadlessDelayedCalls::useClock(platform::Clock& clock) {
    std::lock_guard lock(mutex_);
    clock_ = &clock;
}

void HeadlessDelayedCalls::after(uint32_t ms, std::function<void()> call) {
    std::lock_guard lock(mutex_);
    delayed_.push_back({clock_ ? clock_->tickMs() : 0, clock_ ? ms : 0, std::move(call)});
}

size_t HeadlessDelayedCalls::waiting() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
}

void HeadlessDelayedCalls::runDue() {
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

std::function<void()> HeadlessDelayedCalls::dispatched() {
    std::lock_guard lock(mutex_);
    ++dispatches_;
    return dispatchHook_;
}

void HeadlessDelayedCalls::onDispatch(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    dispatchHook_ = std::move(hook);
}

int HeadlessDelayedCalls::dispatches() const {
    std::lock_guard lock(mutex_);
    return dispatches_;
}

}  // namespace veskaro::ui
