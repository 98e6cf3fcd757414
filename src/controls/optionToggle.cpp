/*
 * Holds the touch listeners and runs setUp at most once, from the first frame tick or earlier
 * through setUpNow. destroy marks the set-up as done, so a later setUpNow does nothing.
 */
#include "controls/optionToggle.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "runtime/display/touch.h"

optionToggle::optionToggle(const rt::ClipInit& init) : rt::Clip(init) {
    stop();
    // The whole toggle is the target: moving between its parts is no new touch-enters.
    setTouchChildren(false);
    if (rt::Stage* stage = appPlatform::get().stage)
        setUpTick_ = rt::FrameListenerHandle::listen(*stage, [this] { setUpNow(); });
}

optionToggle::~optionToggle() { enableEvent(false); }

void optionToggle::setUpNow() {
    setUpTick_.remove();
    if (setUpDone_) return;
    setUpDone_ = true;
    setUp();
}

void optionToggle::enableEvent(bool enable) {
    // The old listeners go first, so enabling twice leaves one set and a release still makes one
    // change.
    for (rt::ListenerId id : listeners_) removeEventListener(id);
    listeners_.clear();
    if (!enable) return;
    auto sound = [this](rt::Event& e) { rollover(e); };
    listeners_.push_back(addEventListener(rt::touch::press, sound));
    listeners_.push_back(addEventListener(rt::touch::enter, sound));
    listeners_.push_back(addEventListener(rt::touch::release, [this](rt::Event& e) { clickEvent(e); }));
}

void optionToggle::rollover(rt::Event&) { appServices::playSfx(theSound); }

void optionToggle::destroy() {
    setUpTick_.remove();
    setUpDone_ = true;
    // The qualified call goes past overrides such as narratorOption's, which returns early while
    // muted and would leave the handlers in place.
    optionToggle::enableEvent(false);
}

void optionToggle::show(std::string_view label) {
    if (hasLabel(label)) gotoAndStop(label);
}
