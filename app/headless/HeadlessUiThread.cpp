#include "app/headless/HeadlessUiThread.h"

namespace veskaro::app {

void HeadlessUiThread::run(const std::function<void()>& call) {
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (holder_ == me) {
        lock.unlock();
        call();
        return;
    }
    if (holder_ == std::thread::id{}) {
        holder_ = me;
        lock.unlock();
        call();
        lock.lock();
        drain(lock);
        holder_ = std::thread::id{};
        changed_.notify_all();
        return;
    }
    Task task{&call};
    queue_.push_back(&task);
    changed_.wait(lock, [&] { return task.done; });
}

void HeadlessUiThread::serviceWaiting() {
    std::unique_lock lock(mutex_);
    if (holder_ == std::this_thread::get_id()) drain(lock);
}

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

}  // namespace veskaro::app
