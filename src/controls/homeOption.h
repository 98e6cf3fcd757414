#pragma once
// The home-control on/off toggle of the parent menu ("thehomeButton").
//
// For now it only shows the current state (b_showHomeButton) and takes no taps; switching
// and saving come with the toggle itself.

#include "runtime/display/clip.h"

class homeOption : public rt::Clip {
public:
    explicit homeOption(const rt::ClipInit& init);

    void destroy() {}

    bool isON = false;
};
