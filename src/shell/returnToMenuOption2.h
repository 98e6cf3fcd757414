#pragma once
// The home control of the books ("theHomeButtonMc"): a tap opens it as a hint, a double tap
// returns to the parent menu.
//
// For now it rests closed on its first frame, fitted to the display, hidden when the parent switched it off
// (b_showHomeButton false), and takes no touches; the tap, the double tap, its timers and
// the return (main::resetAndClearToMenu is there for it) come with the control itself.

#include "runtime/display/clip.h"

class returnToMenuOption2 : public rt::Clip {
public:
    explicit returnToMenuOption2(const rt::ClipInit& init);

    void reset() {}
    void destroy() {}

private:
    bool fitted_ = false;
};
