// Plays the UI thread for the headless layer. The thread that made the layer is the UI
// thread; one thread at a time holds the turn. The UI thread takes it for each of the
// operator's actions (its handler included) and property operation. Another thread
// takes it for one property operation when it is free; when the UI thread holds it,
// the call waits in a queue, as a Win32 worker's SendMessage waits, until the UI thread
// services waiting threads or gives the turn back. So a handler that waits for a worker
// without servicing it hangs here as it would on Windows.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace veskaro::ui {

class HeadlessUiThread {
public:
    HeadlessUiThread() : uiThread_(std::this_thread::get_id()) {}

    // Runs call holding the turn; nested calls of the holder run at once.
    void run(const std::function<void()>& call);
    // By the UI thread while it holds the turn: runs the calls other threads queued.
    void serviceWaiting();

private:
    struct Task {
        const std::function<void()>* call;
        bool done = false;
    };
    void drain(std::unique_lock<std::mutex>& lock);

    const std::thread::id uiThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id holder_;
    std::deque<Task*> queue_;
};

}  // namespace veskaro::ui
