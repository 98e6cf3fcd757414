#pragma once
// The looping name sparkle of the title pages (their child "ambient_sparkle"): while shown,
// it twinkles round the name every loop, "animation1" (frames 60 to 66) for short names,
// "animation2" (67 to 77) for long ones, and starts over from frame 1. The page stops and
// plays it.

#include "runtime/display/clip.h"

class sparkle_Ambient : public rt::Clip {
public:
    static constexpr int chooseFrame = 59;

    explicit sparkle_Ambient(const rt::ClipInit& init);

private:
    void chooseAnimation();

    bool moved_ = false;
};
