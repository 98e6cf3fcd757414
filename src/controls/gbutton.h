#pragma once
// A push button for touch screens made of an authored clip. The button shows the clip's
// "up", "down" and "disable" looks (each only if the clip has a frame with that label),
// writes its caption into the clip's "theTextBox" child on whichever frame it is on, plays
// a sound effect on a click and calls its controller's handler with (the button, the
// release event). It holds the clip; it is not a clip itself. The whole clip is the touch
// target: its children never take touches.
//
// A click needs the press to begin on the button and the release to come on it with no exit
// in between; the sound plays on the release. A touch that slides on from elsewhere shows
// "down" but does not click.
//
// The return-to-shelf button (a clip named "but_retShelf") differs: its handlers are
// installed only 1000 ms after addTheEvents(true); any release on it while it shows "down"
// is a click, and every release on it plays the sound; 500 ms after its handler has run the
// application quits.
//
// The handler may destroy the button, or delete it: the button touches nothing of itself
// afterwards. After destroy() no handler is called. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/timers.h"
#include "runtime/display/events.h"

namespace rt {
class Clip;
class TextBox;
}  // namespace rt

class gbutton {
public:
    // The controller's click handler, called with this button and the release event.
    using clickHandler = std::function<void(gbutton&, rt::Event&)>;

    static constexpr const char* returnToShelfName = "but_retShelf";
    static constexpr double armingDelayMs = 1000;
    static constexpr double exitDelayMs = 500;

    // Shows "up" and writes the (empty) caption; the button takes no touches until
    // addTheEvents(true).
    explicit gbutton(std::shared_ptr<rt::Clip> clip);
    ~gbutton();
    gbutton(const gbutton&) = delete;
    gbutton& operator=(const gbutton&) = delete;

    // The effect played on a click; an empty name makes clicks silent.
    void setSound(std::string sound);
    // Binds the click handler. The controller form binds one of the controller's member
    // functions (by default its buttonCallBack); the controller must stay alive while the
    // button can click, or until destroy().
    void setController(clickHandler handler);
    template <class T>
    void setController(T* controller, void (T::*handler)(gbutton&, rt::Event&) = &T::buttonCallBack) {
        setController([controller, handler](gbutton& b, rt::Event& e) { (controller->*handler)(b, e); });
    }

    // Installs (true) or removes (false) the touch handlers.
    void addTheEvents(bool enable = true);
    // Disables (true: no handlers, look "disable") or enables (false: handlers, look "up").
    void disableEnable(bool disable);
    void setText(std::string text);
    void updateText();
    void setVisible(bool visible);
    // Ends the button: no timer, no handlers, no controller, look "up".
    void destroy();

    // The touch handlers, public so that owners may drive a button themselves.
    void beginTouch(rt::Event& event);
    void endTouch(rt::Event& event);
    void rollover(rt::Event* event = nullptr);
    void rollup(rt::Event* event = nullptr);
    void clickEvent(rt::Event& event);

    // The return-to-shelf button's delayed arming, the cancel of its pending timer (arming
    // or exit) and the application exit.
    void setActiveAfterTime();
    void clearTimerToActivate();
    void exitProgram();

    bool isReturnToShelf() const { return returnToShelf_; }
    bool handlersInstalled() const { return !listeners_.empty(); }

    // The controller and its handler, bound together.
    clickHandler theController;
    std::shared_ptr<rt::Clip> theMc;
    bool isUpAvailable = false;
    bool isDownAvailable = false;
    bool isDisableAvailable = false;
    std::string theSound = "button";
    bool isDown = false;
    // The one pending timer of the return-to-shelf button; -1 when none.
    rt::TimerId itimerdelay = -1;
    std::string theText;
    // The clip's caption box last written to.
    std::shared_ptr<rt::TextBox> theTextBox;
    // A press began on this button and has not left it.
    bool b_activeButton = false;

private:
    void look(std::string_view label, bool available);
    void installHandlers();
    void removeHandlers();
    void startTimer(double ms, void (gbutton::*then)());

    bool returnToShelf_ = false;
    bool armingPending_ = false;
    bool destroyed_ = false;
    std::vector<rt::ListenerId> listeners_;
    // Cleared when the button is deleted, so that code running on after a handler can tell.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
