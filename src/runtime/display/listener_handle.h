#pragma once
// Listeners that are removed when their handle goes, so that no listener runs on an object
// that has gone. ListenerHandle holds an event listener on a dispatcher, which may go first
// (then there is nothing to remove); FrameListenerHandle a per-frame listener of the stage,
// which outlives the app. Both are move-only; assigning a new listener removes the old one.

#include <memory>
#include <utility>

#include "runtime/display/events.h"
#include "runtime/display/stage.h"

namespace rt {

class ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(const std::shared_ptr<EventDispatcher>& target, ListenerId id) : target_(target), id_(id) {}
    ListenerHandle(ListenerHandle&& other) noexcept
        : target_(std::move(other.target_)), id_(std::exchange(other.id_, 0)) {}
    ListenerHandle& operator=(ListenerHandle&& other) noexcept {
        if (this != &other) {
            remove();
            target_ = std::move(other.target_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;
    ~ListenerHandle() { remove(); }

    // Adds fn to target and holds it.
    static ListenerHandle listen(const std::shared_ptr<EventDispatcher>& target, std::string type, Listener fn,
                                 bool useCapture = false, int priority = 0) {
        return {target, target->addEventListener(std::move(type), std::move(fn), useCapture, priority)};
    }

    void remove() {
        if (auto target = target_.lock(); target && id_ != 0) target->removeEventListener(id_);
        target_.reset();
        id_ = 0;
    }
    bool held() const { return id_ != 0 && !target_.expired(); }
    explicit operator bool() const { return held(); }

private:
    std::weak_ptr<EventDispatcher> target_;
    ListenerId id_ = 0;
};

class FrameListenerHandle {
public:
    FrameListenerHandle() = default;
    FrameListenerHandle(Stage& stage, FrameListenerId id) : stage_(&stage), id_(id) {}
    FrameListenerHandle(FrameListenerHandle&& other) noexcept
        : stage_(other.stage_), id_(std::exchange(other.id_, 0)) {}
    FrameListenerHandle& operator=(FrameListenerHandle&& other) noexcept {
        if (this != &other) {
            remove();
            stage_ = other.stage_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    FrameListenerHandle(const FrameListenerHandle&) = delete;
    FrameListenerHandle& operator=(const FrameListenerHandle&) = delete;
    ~FrameListenerHandle() { remove(); }

    static FrameListenerHandle listen(Stage& stage, std::function<void()> fn) {
        return {stage, stage.addFrameListener(std::move(fn))};
    }

    void remove() {
        if (stage_ && id_ != 0) stage_->removeFrameListener(id_);
        id_ = 0;
    }
    bool held() const { return stage_ && id_ != 0 && stage_->hasFrameListener(id_); }
    explicit operator bool() const { return held(); }

private:
    Stage* stage_ = nullptr;
    FrameListenerId id_ = 0;
};

}  // namespace rt
