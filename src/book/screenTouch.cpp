#include "book/screenTouch.h"

#include <cmath>

#include "book/sceneController.h"
#include "book/sparkleTouch.h"
#include "runtime/display/touch.h"
#include "sound/idleSounds.h"

void screenTouch::addEvent(bool on) {
    if (!on) {
        press_.remove();
        return;
    }
    if (press_.held()) return;
    // Whatever lies over the area (art, a hotspot clip not yet set up, as during the
    // narration) passes its presses up to the page, not down to the area, so the area hears
    // every press that reaches its page. A hotspot keeps the presses it takes.
    auto* page = parent();
    std::shared_ptr<rt::DisplayObject> heard = page ? page->shared() : shared();
    press_ = rt::ListenerHandle::listen(heard, "touchBegin", [this](rt::Event& e) { pressed(e); });
}

void screenTouch::pressed(rt::Event& event) {
    auto* touchEvent = dynamic_cast<rt::TouchEvent*>(&event);
    if (!touchEvent) return;
    if (auto& prompts = sceneController::theidleSounds) prompts->interrupt();
    if (auto sparkle = thesparkle.lock())
        sparkle->touch(static_cast<int>(std::trunc(touchEvent->stageX())),
                       static_cast<int>(std::trunc(touchEvent->stagePoint().y)));
}

void screenTouch::reset() {
    if (auto sparkle = thesparkle.lock()) sparkle->reset();
}

void screenTouch::destroy() {
    if (auto sparkle = thesparkle.lock()) sparkle->destroy();
    press_.remove();
    thesparkle.reset();
}
