/*
 * Delivers an event in two steps: planTurn copies one object's matching listener records into a
 * plan, then runDispatch walks the plan's turns, writing phase and current object into the event.
 * Records are shared between the live list and running plans, so removal both drops a record from
 * the list and sets its removed flag, which a running plan checks. All planning must come before
 * runDispatch, so that listeners cannot change what was collected.
 */
#include "runtime/display/events.h"

#include <algorithm>
#include <atomic>

#include "runtime/display/display_object.h"

namespace rt {

namespace {
// Ids are unique across dispatchers and start at 1, leaving 0 for ListenerHandle to mean that it
// holds none.
std::atomic<ListenerId> nextListenerId{1};
}

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(progress_.target); }
DisplayObject* Event::currentObject() const { return dynamic_cast<DisplayObject*>(progress_.currentTarget); }

EventDispatcher::~EventDispatcher() {
    // A dispatch that still holds a snapshot must not call into a dead object.
    for (auto& r : listeners_) r->removed = true;
}

ListenerId EventDispatcher::addEventListener(std::string type, Listener fn, bool useCapture, int priority) {
    auto rec = std::make_shared<Record>(Record{nextListenerId++, std::move(type), std::move(fn), useCapture, priority});
    // Keep the list ordered by priority, stable for equal priorities.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const std::shared_ptr<Record>& r) { return r->priority < priority; });
    // Read before the move below, which leaves rec null.
    ListenerId id = rec->id;
    // With priorities 5, 0, 0 a new 3 goes before the first 0, and a new 0 goes last.
    listeners_.insert(pos, std::move(rec));
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const std::shared_ptr<Record>& r) { return r->id == id; });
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
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const std::shared_ptr<Record>& r) { return r->type == type; });
}

// AtTarget and Bubbling both take the plain listeners; capture listeners are taken for Capturing
// alone.
void EventDispatcher::planTurn(DispatchPlan& plan, const Event& event, EventPhase phase) {
    const std::size_t begin = plan.listeners.size();
    const bool wantCapture = phase == EventPhase::Capturing;
    for (auto& r : listeners_)
        if (r->type == event.type() && r->capture == wantCapture) plan.listeners.push_back(r);
    // An object with no matching listener gets no turn.
    if (plan.listeners.size() != begin) plan.turns.push_back({this, phase, begin, plan.listeners.size()});
}

bool EventDispatcher::runDispatch(Event& event, const DispatchPlan& plan) {
    const Event::Progress outer = event.progress_;
    // Clears both stop flags, so an event stopped in an earlier dispatch can be sent again.
    event.progress_ = {EventPhase::None, this, nullptr, false, false, true};
    for (const auto& turn : plan.turns) {
        if (event.progress_.stopped) break;
        event.progress_.phase = turn.phase;
        event.progress_.currentTarget = turn.object;
        for (std::size_t i = turn.begin; i < turn.end; ++i) {
            const auto& r = plan.listeners[i];
            if (r->removed) continue;
            // Copy: the listener may remove itself, which must not destroy the running callable.
            Listener fn = r->fn;
            fn(event);
            if (event.progress_.stoppedNow) break;
        }
    }
    // Read before the outer progress is put back, which would overwrite the flag.
    const bool delivered = !event.progress_.stopped;
    if (outer.dispatching) {
        event.progress_ = outer;
    } else {
        // The target and stop flags stay, so the caller can still ask propagationStopped().
        event.progress_.phase = EventPhase::None;
        event.progress_.currentTarget = nullptr;
        event.progress_.dispatching = false;
    }
    return delivered;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Null, not an exception, when no shared_ptr owns this object; its owner must then keep it
    // alive.
    auto keepAlive = weak_from_this().lock();
    DispatchPlan plan;
    planTurn(plan, event, EventPhase::AtTarget);
    return runDispatch(event, plan);
}

}  // namespace rt
