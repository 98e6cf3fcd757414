/*
 * Turns a press on a page's clip into a page animation and a sound segment, or into a replay for
 * the restart control. A press clears the idle and time-out timers, blocks further touches, moves
 * the page and then starts the sound. The block lasts until reset() is called from outside.
 */
#include "book/hotSpot.h"

#include "book/hotSpotScene.h"
#include "book/sceneController.h"
#include "runtime/display/clip.h"
#include "runtime/display/touch.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

hotSpot::hotSpot(const std::shared_ptr<rt::Clip>& clip, std::weak_ptr<hotSpotScene> scene, bool restart)
    : shotSpot(clip),
      sname(clip ? clip->name() : std::string()),
      theScene(std::move(scene)),
      b_restart(restart),
      thehotSpotSndManager(std::make_unique<hotSpotSndManager>(clip)) {
    addEvent(true);
}

hotSpot::~hotSpot() { destroy(); }

void hotSpot::setTouchable(bool on) {
    if (auto clip = shotSpot.lock()) {
        clip->setTouchEnabled(on);
        clip->setTouchChildren(on);
    }
}

void hotSpot::addEvent(bool on) {
    if (destroyed_) return;
    // Dropping the old listener first keeps repeated calls from handling one press twice.
    pressListener_.remove();
    if (on)
        if (auto clip = shotSpot.lock())
            pressListener_ = rt::ListenerHandle::listen(clip, rt::touch::press, [this](rt::Event& e) {
                // The press is this hotspot's: the page's touch area makes no sparkle of it.
                e.stopPropagation();
                touched();
            });
    setTouchable(on);
}

void hotSpot::reset() {
    setTouchable(true);
    b_animationPlaying = false;
    if (thehotSpotSndManager) thehotSpotSndManager->reset();
}

void hotSpot::destroy() {
    if (destroyed_) return;
    reset();
    // This must come before destroyed_ is set, because addEvent returns early afterwards; it also
    // undoes the touchability that reset() has just restored.
    addEvent(false);
    destroyed_ = true;
    if (thehotSpotSndManager) thehotSpotSndManager->destroy();
    thehotSpotSndManager.reset();
}

void hotSpot::touched() {
    // The page may destroy or drop this hotspot from inside the calls below.
    const auto keepAlive = weak_from_this().lock();
    if (destroyed_) return;

    if (auto& timeout = sceneController::thetitleTimeout) timeout->startTimer();
    if (b_animationPlaying) return;

    titleTimeout::b_timeout = false;
    if (auto& timeout = sceneController::thetitleTimeout) timeout->clearTimer();
    if (auto& prompts = sceneController::theidleSounds) prompts->clearTimer();

    auto scene = theScene.lock();
    // The restart control leaves its touches on and its flag down, so it can be pressed again at
    // once.
    if (b_restart) {
        if (scene) scene->restart1();
        return;
    }
    setTouchable(false);
    if (scene) scene->playAnimaton(sname, *this);
    if (destroyed_) return;
    // Raised only after playAnimaton, which does nothing for a hotspot whose animation already
    // runs; raised earlier, the flag would make this one look like that.
    b_animationPlaying = true;
    // The sound comes last because a spoken segment can stop the page, which must by then stand at
    // this hotspot's label.
    if (thehotSpotSndManager) thehotSpotSndManager->playSound();
}
