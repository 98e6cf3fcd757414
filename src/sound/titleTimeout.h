#pragma once
// The title time-out: after timebeforepowerOff minutes without interaction a book returns to
// its title page; without a book controller it is the parent menu's inactivity timer.
//
// The timer runs as the time-out's own rules say; what the controller does with it (the
// title page's return) comes with the book engine. The controller is held weakly: a book
// ended at its last page leaves its time-out behind, and a time-out that fires after its
// controller has gone only records the expiry.

#include <memory>

#include "appbase/classFields.h"
#include "runtime/base/timer_handle.h"

class sceneController;

#define STORYBOOK_TITLE_TIMEOUT_CLASS_FIELDS(X)                                \
    /* The next start request is swallowed. */                                 \
    X(bool, b_dontstartTimer, false)                                           \
    /* A title time-out has expired and the child has not interacted since. */ \
    X(bool, b_timeout, false)

class titleTimeout {
public:
    explicit titleTimeout(std::weak_ptr<sceneController> controller = {}) : thesceneController(std::move(controller)) {}

    // Unless a time-out has expired: starts the timer again (unless the start is swallowed).
    void startTimer();
    // Stops the timer; with the flag the time-out has expired and reaches the controller.
    void gotoTitle(bool expired = true);
    // Only while no time-out has expired.
    void clearTimer();
    void destroy() { clearTimer(); }

    bool pending() const { return intervalTime.pending(); }
    double timeoutMs() const;

    STORYBOOK_TITLE_TIMEOUT_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    rt::TimerHandle intervalTime;
    std::weak_ptr<sceneController> thesceneController;
};
