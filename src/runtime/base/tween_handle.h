#pragma once
// A tween that is stopped when its handle goes: whoever starts a tween that calls back into
// itself keeps it in a TweenHandle, so neither its updates nor its completion run after the
// owner has gone. The Tweens must outlive the handle (the stage's do: the host ends the app
// first). Move-only; assigning a new tween stops the one held before.

#include <utility>

#include "runtime/base/tweens.h"

namespace rt {

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tweens& tweens, TweenId id) : tweens_(&tweens), id_(id) {}
    TweenHandle(TweenHandle&& other) noexcept : tweens_(other.tweens_), id_(std::exchange(other.id_, 0)) {}
    TweenHandle& operator=(TweenHandle&& other) noexcept {
        if (this != &other) {
            stop();
            tweens_ = other.tweens_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    TweenHandle(const TweenHandle&) = delete;
    TweenHandle& operator=(const TweenHandle&) = delete;
    ~TweenHandle() { stop(); }

    static TweenHandle start(Tweens& tweens, double from, double to, double durationMs,
                             std::function<void(double)> update, std::function<void()> complete = {}) {
        return {tweens, tweens.start(from, to, durationMs, std::move(update), std::move(complete))};
    }

    void stop() {
        if (tweens_ && id_ != 0) tweens_->stop(id_);
        id_ = 0;
    }
    bool running() const { return tweens_ && id_ != 0 && tweens_->running(id_); }
    explicit operator bool() const { return running(); }

private:
    Tweens* tweens_ = nullptr;
    TweenId id_ = 0;
};

}  // namespace rt
