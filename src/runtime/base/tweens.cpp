/*
 * Keeps the running tweens in a map by id and, on each step, turns the clock's time into a value
 * for their callbacks.
 */
#include "runtime/base/tweens.h"

#include <cmath>
#include <vector>

#include "runtime/base/clock.h"

namespace rt {

TweenId Tweens::start(double from, double to, double durationMs, std::function<void(double)> update,
                      std::function<void()> complete) {
    TweenId id = nextId_++;
    // NaN fails the comparison too and becomes 0; step() then sees the tween as done and never
    // divides by a zero duration.
    auto durationUs = durationMs > 0 ? static_cast<std::int64_t>(std::llround(durationMs * 1000.0)) : 0;
    tweens_[id] = Tween{from, to, clock_.nowUs(), durationUs, std::move(update), std::move(complete)};
    return id;
}

void Tweens::stop(TweenId id) { tweens_.erase(id); }

void Tweens::step() {
    const std::int64_t now = clock_.nowUs();
    // The ids are copied first because a callback may start or stop tweens, which changes the map
    // under a running loop.
    std::vector<TweenId> ids;
    ids.reserve(tweens_.size());
    for (auto& [id, t] : tweens_) ids.push_back(id);
    for (TweenId id : ids) {
        auto it = tweens_.find(id);
        if (it == tweens_.end()) continue;  // stopped by an earlier callback
        Tween& t = it->second;
        std::int64_t elapsed = now - t.startUs;
        bool done = elapsed >= t.durationUs;
        double value =
            done ? t.to : t.from + (t.to - t.from) * (static_cast<double>(elapsed) / static_cast<double>(t.durationUs));
        if (done) {
            // Taken out of the map before its callbacks run, so running(id) is already false
            // inside them.
            Tween finished = std::move(t);
            tweens_.erase(it);
            if (finished.update) finished.update(value);
            if (finished.complete) finished.complete();
        } else if (t.update) {
            auto update = t.update;  // the callback may stop this tween
            update(value);
        }
    }
}

}  // namespace rt
