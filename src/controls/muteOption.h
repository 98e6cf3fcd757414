#pragma once
// The sound on/off toggle of the parent menu ("theMuteButton"); "on" means sound on.
//
// For now it only shows the current state (b_MuteAudio) and takes no taps; switching comes
// with the toggle itself.

#include "runtime/display/clip.h"

class muteOption : public rt::Clip {
public:
    explicit muteOption(const rt::ClipInit& init);

    void destroy() {}

    bool isON = false;
};
