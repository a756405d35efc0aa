// The note keeper's workers, held until the test runs them: the order in which loads and
// saves run and end is the test's.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "tablework/Workers.h"

namespace veskaro::notes {

struct HeldWorkers : std::deque<std::function<void()>> {
    tablework::WorkerStarter starter() {
        return [this](std::function<void()> job) {
            push_back(std::move(job));
            return true;
        };
    }
    // Runs them in order, and those they start.
    void runAll() {
        while (!empty()) {
            auto job = std::move(front());
            pop_front();
            job();
        }
    }
};

}  // namespace veskaro::notes
