#pragma once
// Named events. An EventDispatcher keeps listeners per event name; display objects add the
// capture and bubbling phases on top (see DisplayObject::dispatch).
//
// Dispatch stays correct when listeners change things while it runs: the listeners of every
// object on the path are fixed when the dispatch starts, so a listener added during the
// dispatch waits for the next event wherever it was added; one removed during the dispatch
// is never called afterwards; the objects on the path are kept alive until the dispatch ends.
// An event dispatched again from inside one of its own listeners is dispatched afresh there,
// and is put back as it was when that inner dispatch returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class EventDispatcher;
class DisplayObject;

enum class EventPhase { None, Capturing, AtTarget, Bubbling };

class Event {
public:
    explicit Event(std::string type, bool bubbles = false) : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;
    // A copy is an event of its own: it is in no dispatch, even if made during one.
    Event(const Event& other) : type_(other.type_), bubbles_(other.bubbles_), progress_(other.progress_) {
        progress_.dispatching = false;
    }
    Event& operator=(const Event& other) {
        type_ = other.type_;
        bubbles_ = other.bubbles_;
        const bool dispatching = progress_.dispatching;
        progress_ = other.progress_;
        progress_.dispatching = dispatching;
        return *this;
    }

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    EventPhase phase() const { return progress_.phase; }
    // The object the event was dispatched to, and the one whose listeners run now. Valid
    // while the listener runs; keep them with DisplayObject::shared() if needed longer.
    EventDispatcher* target() const { return progress_.target; }
    EventDispatcher* currentTarget() const { return progress_.currentTarget; }
    // The display object forms of the two (null when not a display object).
    DisplayObject* targetObject() const;
    DisplayObject* currentObject() const;

    // No further objects see the event; the rest of the current object's listeners still run.
    void stopPropagation() { progress_.stopped = true; }
    // Not even the current object's remaining listeners run.
    void stopImmediatePropagation() { progress_.stopped = progress_.stoppedNow = true; }
    bool propagationStopped() const { return progress_.stopped; }

private:
    friend class EventDispatcher;
    // Where a dispatch has got to. Saved and put back around a dispatch nested in one of the
    // event's own listeners.
    struct Progress {
        EventPhase phase = EventPhase::None;
        EventDispatcher* target = nullptr;
        EventDispatcher* currentTarget = nullptr;
        bool stopped = false;
        bool stoppedNow = false;
        bool dispatching = false;
    };
    std::string type_;
    bool bubbles_;
    Progress progress_;
};

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Higher priority runs first; equal priorities run in the order they were added. A
    // capture listener on a display object runs in the capture phase (on an ancestor of the
    // target), a plain one at the target and while bubbling.
    ListenerId addEventListener(std::string type, Listener fn, bool useCapture = false, int priority = 0);
    // Returns whether a listener was removed. Unknown ids are ignored.
    bool removeEventListener(ListenerId id);
    void removeEventListeners(std::string_view type);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;

    // Dispatches to this object alone (a display object also runs the capture and bubbling
    // phases through its ancestors). Returns false if propagation was stopped.
    virtual bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

protected:
    struct Record {
        ListenerId id;
        std::string type;
        Listener fn;
        bool capture;
        int priority;
        bool removed = false;
    };
    // The listeners of a whole dispatch, taken when it starts: one turn per object and phase,
    // in the order they run. The caller keeps the objects alive until the dispatch ends.
    struct DispatchPlan {
        struct Turn {
            EventDispatcher* object;
            EventPhase phase;
            std::size_t begin, end;  // into listeners
        };
        std::vector<Turn> turns;
        std::vector<std::shared_ptr<Record>> listeners;
    };
    // Adds this object's listeners for one phase of the event to the plan.
    void planTurn(DispatchPlan& plan, const Event& event, EventPhase phase);
    // Runs the plan as one dispatch of the event to this object; returns false if
    // propagation was stopped.
    bool runDispatch(Event& event, const DispatchPlan& plan);

private:
    std::vector<std::shared_ptr<Record>> listeners_;
};

}  // namespace rt
