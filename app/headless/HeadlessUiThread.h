// Plays the UI thread for the headless layer. One thread at a time holds the turn: the
// test thread while it raises an event (and its handler runs), or any thread for one
// property operation. Another thread that needs the turn meanwhile queues its call and
// waits, as a Win32 worker's SendMessage waits for the UI thread; the holder runs the
// queued calls when it services waiting threads or gives the turn back. So a handler
// that waits for a worker without servicing it hangs here as it would on Windows.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace veskaro::app {

class HeadlessUiThread {
public:
    // Runs call holding the turn; nested calls of the holder run at once.
    void run(const std::function<void()>& call);
    // By the holder: runs the calls other threads queued.
    void serviceWaiting();

private:
    struct Task {
        const std::function<void()>* call;
        bool done = false;
    };
    void drain(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id holder_;
    std::deque<Task*> queue_;
};

}  // namespace veskaro::app
