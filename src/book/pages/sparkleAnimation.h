#pragma once
// The name sparkle of the title pages (their child "sparkleEffoption"): "animation1"
// (frames 2 to 7) for short names, "animation2" (8 to 15) for long ones. It plays as it
// comes onto the page. Without a name shown it rests on frame 1 and, unless the page has
// b_donotskip, sends the page to rest at once; the end of the short names' sparkle also
// ends the page's animation, under the same condition.

#include "runtime/display/clip.h"

class sparkleAnimation : public rt::Clip {
public:
    static constexpr int shortEnd = 7;
    static constexpr int longEnd = 15;

    explicit sparkleAnimation(const rt::ClipInit& init);

private:
    void comeOntoPage();
    void shortSparkleEnds();

    bool moved_ = false;
};
