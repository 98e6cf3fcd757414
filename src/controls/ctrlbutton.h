#pragma once
// A key of the parental gate's pad: frame 1 is its normal look, frame 2 its lit look. Once
// on screen a press lights it and plays the "button" effect; it goes dark again on release,
// when the touch leaves it, or 500 ms after the press, whichever comes first. A release
// after a press that began on it raises "clicked" on the key. Leaving the screen removes
// its handlers and cancels the pending darkening.

#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class ctrlbutton : public rt::Clip {
public:
    static constexpr int normalFrame = 1;
    static constexpr int litFrame = 2;
    static constexpr double litMs = 500;
    static constexpr const char* clickedEvent = "clicked";

    explicit ctrlbutton(const rt::ClipInit& init);

    // A press began on this key and has not left it or been released.
    bool bClick = false;
    // Set once the key is on screen.
    bool bEnabled = false;
    // The darkening 500 ms after a press; none pending when it is empty.
    rt::TimerHandle myTimeout;

protected:
    void addedToStage() override;
    void removedFromStage() override;

private:
    void onPress();
    void onRelease();
    void onLeave();

    rt::ListenerHandle press_, release_, leave_;
};
