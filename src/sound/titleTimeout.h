#pragma once
// The title time-out: after some minutes without interaction a book returns to its title
// page; without a book controller it is the parent menu's inactivity timer.
//
// For now it holds its flags and takes every request without starting a timer, so nothing
// ever times out; the timer and the return to the title page come with the time-out itself.

#include "runtime/base/timers.h"

class sceneController;

class titleTimeout {
public:
    explicit titleTimeout(sceneController* controller = nullptr) : thesceneController(controller) {}

    void startTimer() {}
    void gotoTitle(bool expired = true) { (void)expired; }
    void clearTimer() { intervalTime = -1; }
    void destroy() {
        clearTimer();
        thesceneController = nullptr;
    }

    // The next start request is swallowed.
    inline static bool b_dontstartTimer = false;
    // A title time-out has expired and the child has not interacted since.
    inline static bool b_timeout = false;
    rt::TimerId intervalTime = -1;
    sceneController* thesceneController;
};
