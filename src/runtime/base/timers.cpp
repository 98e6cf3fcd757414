#include "runtime/base/timers.h"

#include <cmath>

#include "runtime/base/clock.h"

namespace rt {

TimerId Timers::add(double delayMs, bool repeating, std::function<void()> fn) {
    if (!(delayMs >= 0)) delayMs = 0;  // also catches NaN
    auto delayUs = static_cast<std::int64_t>(std::llround(delayMs * 1000.0));
    if (repeating && delayUs < 1000) delayUs = 1000;
    TimerId id = nextId_++;
    std::int64_t due = clock_.nowUs() + delayUs;
    timers_[id] = Timer{due, repeating ? delayUs : 0, std::move(fn)};
    queue_.insert({due, id});
    return id;
}

TimerId Timers::once(double delayMs, std::function<void()> fn) { return add(delayMs, false, std::move(fn)); }

TimerId Timers::repeat(double intervalMs, std::function<void()> fn) { return add(intervalMs, true, std::move(fn)); }

void Timers::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    queue_.erase({it->second.dueUs, id});
    timers_.erase(it);
}

void Timers::runDue() {
    const std::int64_t now = clock_.nowUs();
    // Timers started during this pass get ids above this one and wait for the next pass.
    const TimerId lastId = nextId_ - 1;
    while (!queue_.empty()) {
        auto first = queue_.begin();
        auto [due, id] = *first;
        if (due > now) break;
        queue_.erase(first);
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        if (id > lastId && it->second.intervalUs == 0) {
            // Re-queue untouched; it runs in a later pass.
            queue_.insert({due, id});
            break;
        }
        std::function<void()> fn;
        if (it->second.intervalUs > 0) {
            it->second.dueUs = due + it->second.intervalUs;
            if (it->second.dueUs <= now) it->second.dueUs = now + it->second.intervalUs;
            queue_.insert({it->second.dueUs, id});
            fn = it->second.fn;  // the timer stays; keep the callable alive while it runs
        } else {
            fn = std::move(it->second.fn);
            timers_.erase(it);
        }
        fn();
    }
}

std::int64_t Timers::nextDueUs() const { return queue_.empty() ? -1 : queue_.begin()->first; }

}  // namespace rt
