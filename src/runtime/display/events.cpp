#include "runtime/display/events.h"

#include <algorithm>
#include <atomic>

#include "runtime/display/display_object.h"

namespace rt {

namespace {
std::atomic<ListenerId> nextListenerId{1};
}

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(target_); }
DisplayObject* Event::currentObject() const { return dynamic_cast<DisplayObject*>(currentTarget_); }

EventDispatcher::~EventDispatcher() {
    // A dispatch that still holds a snapshot must not call into a dead object.
    for (auto& r : listeners_) r->removed = true;
}

ListenerId EventDispatcher::addEventListener(std::string type, Listener fn, bool useCapture, int priority) {
    auto rec = std::make_shared<Record>(Record{nextListenerId++, std::move(type), std::move(fn), useCapture, priority});
    // Keep the list ordered by priority, stable for equal priorities.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const std::shared_ptr<Record>& r) { return r->priority < priority; });
    ListenerId id = rec->id;
    listeners_.insert(pos, std::move(rec));
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const std::shared_ptr<Record>& r) { return r->id == id; });
    if (it == listeners_.end()) return false;
    (*it)->removed = true;
    listeners_.erase(it);
    return true;
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    std::erase_if(listeners_, [&](const std::shared_ptr<Record>& r) {
        if (r->type != type) return false;
        r->removed = true;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& r : listeners_) r->removed = true;
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const std::shared_ptr<Record>& r) { return r->type == type; });
}

void EventDispatcher::invokeListeners(Event& event, EventPhase phase) {
    if (listeners_.empty()) return;
    const bool wantCapture = phase == EventPhase::Capturing;
    std::vector<std::shared_ptr<Record>> snapshot;
    for (auto& r : listeners_)
        if (r->type == event.type() && r->capture == wantCapture) snapshot.push_back(r);
    if (snapshot.empty()) return;
    event.phase_ = phase;
    event.currentTarget_ = this;
    for (auto& r : snapshot) {
        if (r->removed) continue;
        // Copy: the listener may remove itself, which must not destroy the running callable.
        Listener fn = r->fn;
        fn(event);
        if (event.stoppedNow_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    auto keepAlive = weak_from_this().lock();
    event.target_ = this;
    event.stopped_ = event.stoppedNow_ = false;
    invokeListeners(event, EventPhase::AtTarget);
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.stopped_;
}

}  // namespace rt
