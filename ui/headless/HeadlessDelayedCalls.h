// What a dispatch of pending messages runs on the headless layer besides other threads'
// calls: the delayed calls (WindowLayer::after) that are due, timed by a test's clock,
// and the test's own hook, which delivers ticks and clicks there.
//
// Threads: any thread may ask for a call; the layer runs them on the UI thread at a
// dispatch. One mutex guards the calls, the clock, the hook and the count of dispatches;
// it is never held while a call or the hook runs, so they may ask for more calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace veskaro::ui {

class HeadlessDelayedCalls {
public:
    // Without a clock, each call runs at the first dispatch after it was asked for.
    void useClock(platform::Clock& clock);
    void after(uint32_t ms, std::function<void()> call);
    // Calls asked for and not yet run.
    size_t waiting() const;
    // Runs the calls that are due, in the order asked; calls asked for meanwhile wait for
    // the next dispatch.
    void runDue();

    // Counts a dispatch; gives the hook to run in it.
    std::function<void()> dispatched();
    void onDispatch(std::function<void()> hook);
    int dispatches() const;

private:
    struct DelayedCall {
        uint32_t askedAt = 0, ms = 0;
        std::function<void()> call;
    };

    mutable std::mutex mutex_;
    platform::Clock* clock_ = nullptr;
    std::vector<DelayedCall> delayed_;
    std::function<void()> dispatchHook_;
    int dispatches_ = 0;
};

}  // namespace veskaro::ui
