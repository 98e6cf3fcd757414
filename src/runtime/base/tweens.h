#pragma once
// Linear property tweens over clock time. Each frame the stage steps every tween: the value
// moves linearly from its start to its end over the duration, and at or after the duration
// it is exactly the end value, followed by the completion callback.

#include <cstdint>
#include <functional>
#include <map>

namespace rt {

class Clock;
using TweenId = std::int64_t;

class Tweens {
public:
    explicit Tweens(const Clock& clock) : clock_(clock) {}

    // update(value) is called on every step with the current value; complete() once after
    // the last update. A duration of 0 or less lands on the end value at the next step.
    TweenId start(double from, double to, double durationMs, std::function<void(double)> update,
                  std::function<void()> complete = {});
    // Stops a tween where it is: no further update, no completion. Unknown ids are ignored.
    void stop(TweenId id);
    bool running(TweenId id) const { return tweens_.count(id) != 0; }
    std::size_t size() const { return tweens_.size(); }

    // Advances every tween to the clock's time. Tweens started during the step wait for
    // the next one.
    void step();

private:
    struct Tween {
        double from, to;
        std::int64_t startUs, durationUs;
        std::function<void(double)> update;
        std::function<void()> complete;
    };
    const Clock& clock_;
    TweenId nextId_ = 1;
    std::map<TweenId, Tween> tweens_;
};

}  // namespace rt
