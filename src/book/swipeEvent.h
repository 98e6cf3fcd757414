#pragma once
// The swipe detector of an open book: a horizontal swipe on the main animation, longer than
// MAXSWIPEDIST screen pixels, asks the book's controller for the previous page (the finger
// moved right) or the next. Only the horizontal distance counts, with no time limit; a
// gesture with more than one finger never turns a page.

#include <memory>

#include "appbase/classFields.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class DisplayObject;
class Event;
}  // namespace rt

// What the detector asks of the book's controller.
class swipeEventTarget {
public:
    virtual ~swipeEventTarget() = default;
    virtual void clickedLeft() = 0;
    virtual void clickedRight() = 0;
};

#define STORYBOOK_SWIPE_EVENT_CLASS_FIELDS(X)                                 \
    /* The swipe threshold in screen pixels, set from the display's width. */ \
    X(int, MAXSWIPEDIST, 50)

class swipeEvent {
public:
    // Listens on the main animation (held weakly) once switched on.
    explicit swipeEvent(std::weak_ptr<rt::DisplayObject> mainAnimation) : theMainAnimation(std::move(mainAnimation)) {}
    swipeEvent(const swipeEvent&) = delete;
    swipeEvent& operator=(const swipeEvent&) = delete;

    // Keeps the controller (weakly) and sets MAXSWIPEDIST to 50 x display width / 320.
    void setMain(std::weak_ptr<swipeEventTarget> controller);
    // Forgets the fingers counted; true stops listening, false listens.
    void disableEnable(bool disable);
    void destroy() { disableEnable(true); }

    bool listening() const { return touchBegin_.held(); }

    STORYBOOK_SWIPE_EVENT_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState(){STORYBOOK_SWIPE_EVENT_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD)}

    std::weak_ptr<rt::DisplayObject> theMainAnimation;
    std::weak_ptr<swipeEventTarget> theMain;
    int inumTouches = 0;
    int stptX = 0;

private:
    void began(rt::Event& event);
    void ended(rt::Event& event);

    rt::ListenerHandle touchBegin_;
    rt::ListenerHandle touchEnd_;
};
