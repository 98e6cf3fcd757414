#pragma once
// Work of the update machinery that must not run in a frame (checking a downloaded body,
// decoding a picture) runs on a background thread; its result comes back on the main thread
// through the completion queue. The handle cancels: after cancel() or its destruction the
// result is dropped.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "runtime/base/completion_queue.h"
#include "runtime/services/background_worker.h"

class offThreadTask {
public:
    offThreadTask() = default;
    offThreadTask(offThreadTask&&) noexcept = default;
    offThreadTask& operator=(offThreadTask&& other) noexcept {
        if (this != &other) {
            cancel();
            cancelled_ = std::move(other.cancelled_);
        }
        return *this;
    }
    offThreadTask(const offThreadTask&) = delete;
    offThreadTask& operator=(const offThreadTask&) = delete;
    ~offThreadTask() { cancel(); }

    void cancel() {
        if (cancelled_) cancelled_->store(true);
        cancelled_.reset();
    }

    // Runs work() on the worker, then done(result) on the main thread unless cancelled.
    template <class Work, class Done>
    static offThreadTask run(rt::BackgroundWorker& worker, rt::CompletionQueue& queue, Work work, Done done) {
        offThreadTask task;
        task.cancelled_ = std::make_shared<std::atomic<bool>>(false);
        auto cancelled = task.cancelled_;
        auto ticket = std::make_shared<rt::CompletionQueue::Ticket>(queue.begin());
        worker.run([cancelled, ticket, work = std::move(work), done = std::move(done)]() mutable {
            if (cancelled->load()) {
                ticket->complete([] {});
                return;
            }
            auto result = std::make_shared<decltype(work())>(work());
            ticket->complete([cancelled, result, done = std::move(done)]() mutable {
                if (!cancelled->load()) done(std::move(*result));
            });
        });
        return task;
    }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};
