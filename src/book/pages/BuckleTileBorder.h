#pragma once
// The border over book 1's title page. It never takes touches. Frame 1 is its look in arrow
// mode ("PlayToMe" without auto-play), frame 2 its look in the other modes.

#include "runtime/display/clip.h"

class BuckleTileBorder : public rt::Clip {
public:
    static constexpr int arrowModeFrame = 1;
    static constexpr int otherModesFrame = 2;

    explicit BuckleTileBorder(const rt::ClipInit& init);
};
