/*
 * Turns a sideways drag by one finger into a page request: the start x is kept on touchBegin and
 * compared on touchEnd, and a finger moving right asks for the previous page.
 */
#include "book/swipeEvent.h"

#include <cmath>
#include <cstdlib>

#include "appbase/appPlatform.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/display/display_object.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"

namespace {

int screenX(rt::Event& event) {
    auto* touch = dynamic_cast<rt::TouchEvent*>(&event);
    return touch ? static_cast<int>(std::trunc(touch->stageX())) : 0;
}

double displayWidth() {
    if (resizeForAndroid::sizeRecorded()) return resizeForAndroid::stageWidth;
    if (auto* stage = appPlatform::get().stage) return stage->width();
    return resizeForAndroid::WIDTH;
}

}  // namespace

void swipeEvent::setMain(std::weak_ptr<swipeEventTarget> controller) {
    // The threshold grows with the display: 50 pixels at width 320, 100 at 640. A drag must exceed
    // it.
    MAXSWIPEDIST = static_cast<int>(std::trunc(50 * displayWidth() / 320));
    theMain = std::move(controller);
}

void swipeEvent::disableEnable(bool disable) {
    // Touches that end while nothing listens would leave the count wrong.
    inumTouches = 0;
    touchBegin_.remove();
    touchEnd_.remove();
    if (disable) return;
    auto target = theMainAnimation.lock();
    if (!target) return;
    touchBegin_ = rt::ListenerHandle::listen(target, "touchBegin", [this](rt::Event& e) { began(e); });
    touchEnd_ = rt::ListenerHandle::listen(target, "touchEnd", [this](rt::Event& e) { ended(e); });
}

void swipeEvent::began(rt::Event& event) {
    ++inumTouches;
    stptX = screenX(event);
}

void swipeEvent::ended(rt::Event& event) {
    --inumTouches;
    // With two fingers down, the first lift leaves 1 and the second reaches -1, so neither turns a
    // page.
    if (inumTouches != 0) {
        inumTouches = 0;
        return;
    }
    const int endX = screenX(event);
    if (std::abs(stptX - endX) <= MAXSWIPEDIST) return;
    auto controller = theMain.lock();
    if (!controller) return;
    if (endX > stptX) controller->clickedLeft();
    else controller->clickedRight();
}
