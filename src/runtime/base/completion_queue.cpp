/*
 * Queue and tickets share one State through shared_ptr, so a ticket that outlives the queue still
 * has a valid mutex and counter to post to. Functions go in under the lock and come out in batches
 * through drain.
 */
#include "runtime/base/completion_queue.h"

namespace rt {

struct CompletionQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    std::size_t inFlight = 0;

    // Queues the function and closes its task under one lock, so whoever sees inFlight at 0 also
    // finds the completion queued. An empty fn only closes the task.
    void post(std::function<void()> fn, bool closesTask) {
        {
            std::lock_guard lock(mutex);
            if (fn) queue.push_back(std::move(fn));
            if (closesTask && inFlight > 0) --inFlight;
        }
        changed.notify_all();
    }
};

CompletionQueue::Ticket& CompletionQueue::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        if (state_) state_->post({}, true);
        state_ = std::move(other.state_);
    }
    return *this;
}

CompletionQueue::Ticket::~Ticket() {
    if (state_) state_->post({}, true);
}

void CompletionQueue::Ticket::complete(std::function<void()> fn) {
    if (!state_) return;
    // Emptying state_ makes a second complete() do nothing and keeps the destructor from closing
    // the task twice.
    auto state = std::move(state_);
    state->post(std::move(fn), true);
}

CompletionQueue::CompletionQueue() : state_(std::make_shared<State>()) {}

void CompletionQueue::post(std::function<void()> fn) { state_->post(std::move(fn), false); }

CompletionQueue::Ticket CompletionQueue::begin() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->inFlight;
    }
    return Ticket(state_);
}

std::size_t CompletionQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(state_->mutex);
        // Taking the whole batch lets the functions run without the lock, so they may post or
        // begin tasks themselves.
        batch.swap(state_->queue);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

std::size_t CompletionQueue::queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

std::size_t CompletionQueue::inFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight;
}

bool CompletionQueue::waitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    // Waits for open tasks only; their completions still need a drain() to run.
    return state_->changed.wait_for(lock, limit, [&] { return state_->inFlight == 0; });
}

}  // namespace rt
