#pragma once
// The home control of the books ("theHomeButtonMc"): lets an adult, not a toddler, return to
// the parent menu. The first time in a run that it is tapped it opens (frames 2 to 10, a
// hint to tap twice) and for 2000 ms after it has opened a double tap returns to the menu;
// without one it closes again. From then on, on every page and in every book, a double tap
// on it returns at once and a single tap does nothing. Taps in its first 500 ms on a page
// are ignored. Hidden when the parent switched it off (b_showHomeButton false).

#include <memory>

#include "appbase/classFields.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class main;

#define STORYBOOK_RETURN_TO_MENU_CLASS_FIELDS(X)                                     \
    /* Tap mode: a single tap opens the control. False from the first opening on. */ \
    X(bool, TOUCHTODISPLAYTEXT, true)

class returnToMenuOption2 : public rt::Clip {
public:
    explicit returnToMenuOption2(const rt::ClipInit& init);

    static constexpr unsigned DISABLE = 1;
    static constexpr unsigned TIME_TO_ACTIVE = 500;
    // How long the open control waits for a double tap.
    static constexpr unsigned TIME_TO_DEACTIVE = 2000;
    // Taps are ignored for this long after the control appears.
    static constexpr double armingMs = 500;

    void EnableAfterTimeDelay();
    void addController(std::weak_ptr<main> controller) { mcController = std::move(controller); }
    void addevents(bool on);
    void mouseUpEvt();
    void doubleClick(rt::Event& event);
    void timerCallBack();
    void animationCompleted();
    void reset();
    void clearTimers() { timeInterval.cancel(); }
    void destroy();

    STORYBOOK_RETURN_TO_MENU_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    unsigned theState = DISABLE;
    // The opening animation has completed and the control has not been double-tapped since.
    bool b_isOpened = false;
    // The window timer.
    rt::TimerHandle timeInterval;
    // The arming timer.
    rt::TimerHandle itimerDelay;
    std::weak_ptr<main> mcController;

private:
    // Sized and placed in its corner, once, when it first rests on frame 1.
    void sizeAndPlace();
    void startWindow();

    bool placed_ = false;
    rt::ListenerHandle pressListener_;
    rt::ListenerHandle releaseListener_;
    rt::ListenerHandle doubleTapListener_;
};
