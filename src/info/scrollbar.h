#pragma once
// The thin scroll bar of a touch scroller: a thumb over a track. The thumb follows the
// scrolled distance without limit, so it runs past the track while the content is pulled
// past an end; the bar fades in while the finger is down and out when the motion ends.

#include <memory>

#include "runtime/base/tween_handle.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt

class scrollbar {
public:
    // The bar clip, holding "scrollThumb" and "scrollbg" (either may be missing).
    explicit scrollbar(std::shared_ptr<rt::Clip> bar);
    ~scrollbar();
    scrollbar(const scrollbar&) = delete;
    scrollbar& operator=(const scrollbar&) = delete;

    void init(double maxScroll) { i_maxScrollV = maxScroll; }
    // Puts the thumb where the scrolled distance puts it on the track.
    void render(double distance);
    void fadeInOut(bool fadeIn = true);
    void setVisible(bool visible);
    void destroy();

    // The fade's length, on the stage's tween clock.
    static constexpr double fadeMs = 200;

    std::shared_ptr<rt::DisplayObject> scrollThumb;
    std::shared_ptr<rt::DisplayObject> scrollbg;
    std::shared_ptr<rt::Clip> theMC;
    double i_scrollBarMaxDistance = 0;
    double i_maxScrollV = 0;
    rt::TweenHandle myTween;
    double valueApha = 1;
    bool b_visible = true;
};
