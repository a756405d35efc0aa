#include "ui/headless/HeadlessUiThread.h"

#include <algorithm>

namespace veskaro::ui {

void HeadlessUiThread::run(const std::function<void()>& call) {
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (holder_ == me) {
        lock.unlock();
        call();
        return;
    }
    const auto free = std::thread::id{};
    if (me == uiThread_) {
        changed_.wait(lock, [&] { return holder_ == free; });
        holder_ = me;
        lock.unlock();
        call();
        lock.lock();
        drain(lock);
        holder_ = free;
        changed_.notify_all();
        return;
    }
    // Another thread: at once when the turn is free, else queued for the UI thread;
    // a turn given back by another worker is taken over.
    Task task{&call};
    bool queued = false;
    for (;;) {
        if (task.done) return;
        if (holder_ == free) {
            if (queued) queue_.erase(std::find(queue_.begin(), queue_.end(), &task));
            holder_ = me;
            lock.unlock();
            call();
            lock.lock();
            holder_ = free;
            changed_.notify_all();
            return;
        }
        if (!queued) {
            queue_.push_back(&task);
            queued = true;
        }
        changed_.wait(lock, [&] { return task.done || holder_ == free; });
    }
}

void HeadlessUiThread::serviceWaiting() {
    std::unique_lock lock(mutex_);
    if (holder_ == std::this_thread::get_id() && holder_ == uiThread_) drain(lock);
}

// Only the UI thread runs other threads' calls, as only it serves their messages.
void HeadlessUiThread::drain(std::unique_lock<std::mutex>& lock) {
    while (!queue_.empty()) {
        Task* task = queue_.front();
        queue_.pop_front();
        lock.unlock();
        (*task->call)();
        lock.lock();
        task->done = true;
        changed_.notify_all();
    }
}

}  // namespace veskaro::ui
