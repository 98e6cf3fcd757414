/*
 * Runs queued tasks one at a time on a single thread, with one mutex guarding the queue and the
 * stop flag.
 */
#include "runtime/services/background_worker.h"

namespace rt {

// thread_ is the last member declared, so the mutex, queue and flag exist before loop() uses them.
BackgroundWorker::BackgroundWorker() : thread_([this] { loop(); }) {}

BackgroundWorker::~BackgroundWorker() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(tasks_);
    }
    wake_.notify_all();
    thread_.join();
    // Dropped tasks are destroyed here, off the lock: what they hold (completion tickets)
    // closes as they go.
}

void BackgroundWorker::run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // A task given once stopping has begun is discarded without running.
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void BackgroundWorker::loop() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs unlocked, so a task may itself call run().
        task();
    }
}

}  // namespace rt
