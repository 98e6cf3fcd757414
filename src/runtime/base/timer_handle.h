#pragma once
// A timer that is cancelled when its handle goes: whoever starts a timer that calls back
// into itself keeps it in a TimerHandle, so the callback never runs after its owner has
// gone. The Timers must outlive the handle (the stage's do: the host ends the app first).
// Move-only; assigning a new timer cancels the one held before.

#include <utility>

#include "runtime/base/timers.h"

namespace rt {

class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(Timers& timers, TimerId id) : timers_(&timers), id_(id) {}
    TimerHandle(TimerHandle&& other) noexcept : timers_(other.timers_), id_(std::exchange(other.id_, 0)) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            timers_ = other.timers_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    static TimerHandle once(Timers& timers, double delayMs, std::function<void()> fn) {
        return {timers, timers.once(delayMs, std::move(fn))};
    }
    static TimerHandle repeat(Timers& timers, double intervalMs, std::function<void()> fn) {
        return {timers, timers.repeat(intervalMs, std::move(fn))};
    }

    void cancel() {
        if (timers_ && id_ != 0) timers_->cancel(id_);
        id_ = 0;
    }
    // Forgets the timer without cancelling it: for a one-shot callback that has just run.
    void release() { id_ = 0; }
    bool pending() const { return timers_ && id_ != 0 && timers_->pending(id_); }
    explicit operator bool() const { return pending(); }
    // The timer's number, 0 when none is held.
    TimerId id() const { return id_; }

private:
    Timers* timers_ = nullptr;
    TimerId id_ = 0;
};

}  // namespace rt
