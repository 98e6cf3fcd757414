#pragma once
// Named events. An EventDispatcher keeps listeners per event name; display objects add the
// capture and bubbling phases on top (see DisplayObject::dispatch).
//
// Dispatch stays correct when listeners change things while it runs: the listeners of each
// object are taken as a snapshot when that object's turn comes, a listener removed during
// the dispatch is never called afterwards, one added during the dispatch waits for the next
// event, and the objects on the path are kept alive until the dispatch ends.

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
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    EventPhase phase() const { return phase_; }
    // The object the event was dispatched to, and the one whose listeners run now. Valid
    // while the listener runs; keep them with DisplayObject::shared() if needed longer.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    // The display object forms of the two (null when not a display object).
    DisplayObject* targetObject() const;
    DisplayObject* currentObject() const;

    // No further objects see the event; the rest of the current object's listeners still run.
    void stopPropagation() { stopped_ = true; }
    // Not even the current object's remaining listeners run.
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    friend class DisplayObject;
    std::string type_;
    bool bubbles_;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedNow_ = false;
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
    // Runs this object's listeners for one phase of an event.
    void invokeListeners(Event& event, EventPhase phase);

private:
    struct Record {
        ListenerId id;
        std::string type;
        Listener fn;
        bool capture;
        int priority;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Record>> listeners_;
};

}  // namespace rt
