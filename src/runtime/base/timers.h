#pragma once
// One-shot and repeating timers in milliseconds, on the main thread. A handle is a positive
// number; 0 and -1 never name a timer, so callers may keep either as "none".

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace rt {

class Clock;
using TimerId = std::int64_t;

class Timers {
public:
    explicit Timers(const Clock& clock) : clock_(clock) {}

    // Runs fn once after delayMs (negative counts as 0).
    TimerId once(double delayMs, std::function<void()> fn);
    // Runs fn every intervalMs (at least 1 ms) until cancelled; fn may cancel its own timer.
    TimerId repeat(double intervalMs, std::function<void()> fn);
    // Cancelling an unknown or finished handle does nothing. A cancelled timer never runs,
    // even when it was due in the same pass.
    void cancel(TimerId id);
    bool pending(TimerId id) const { return timers_.count(id) != 0; }
    std::size_t size() const { return timers_.size(); }

    // Runs every timer due at or before now, earliest first (same due time: started first).
    // A timer started by a callback with delay 0 runs in the next pass, not this one.
    void runDue();
    // Due time of the earliest timer, in clock microseconds; -1 when there is none.
    std::int64_t nextDueUs() const;

private:
    struct Timer {
        std::int64_t dueUs;
        std::int64_t intervalUs;  // 0 for one-shot
        std::function<void()> fn;
    };
    TimerId add(double delayMs, bool repeating, std::function<void()> fn);

    const Clock& clock_;
    TimerId nextId_ = 1;
    std::map<TimerId, Timer> timers_;
    std::set<std::pair<std::int64_t, TimerId>> queue_;  // (due, id)
};

}  // namespace rt
