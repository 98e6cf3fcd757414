#pragma once
// An on/off toggle of the parent menus, made of an authored clip with the labels "on",
// "off" and, for the settings menu's toggles, "disable". Every toggle changes on any release
// over it, wherever the touch began; press and touch-enters play its sound; there is no
// pressed look. A toggle takes its state on the first display tick after it is made, not
// when it is made, so that the settings it shows are those of the screen being entered.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class optionToggle : public rt::Clip {
public:
    explicit optionToggle(const rt::ClipInit& init);
    ~optionToggle() override;

    // Runs the pending set-up now, if it has not run yet (an owner that needs its toggles
    // ready before its own set-up calls this).
    void setUpNow();
    bool isSetUp() const { return setUpDone_; }

    // Installs (true) or removes (false) the touch handlers.
    virtual void enableEvent(bool enable);
    // The change a release over the toggle makes.
    virtual void clickEvent(rt::Event& event) = 0;
    // Press and touch-enters: the sound.
    void rollover(rt::Event& event);
    // Cancels a pending set-up and removes the handlers.
    virtual void destroy();

    bool handlersInstalled() const { return !listeners_.empty(); }

    bool isON = false;
    std::string theSound = "button";

protected:
    virtual void setUp() = 0;
    // Goes to the label and stays there (a clip without it keeps its frame).
    void show(std::string_view label);
    void showOnOff(bool on) { show(on ? "on" : "off"); }

private:
    rt::FrameListenerHandle setUpTick_;
    bool setUpDone_ = false;
    std::vector<rt::ListenerId> listeners_;
};
