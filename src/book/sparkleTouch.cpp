#include "book/sparkleTouch.h"

#include "book/sceneController.h"
#include "sound/titleTimeout.h"

sparkleTouch::sparkleTouch(const rt::ClipInit& init) : rt::Clip(init) {
    setTouchEnabled(false);
    setTouchChildren(false);
    addFrameScript(1, [this] { stop(); });
    if (totalFrames() >= burstEndFrame) addFrameScript(burstEndFrame, [this] { sparkleCompleted(); });
}

void sparkleTouch::setScreenController(std::weak_ptr<sparkleTouchController> controller) {
    thescene = std::move(controller);
    setTouchEnabled(false);
    setTouchChildren(false);
}

void sparkleTouch::touch(int screenX, int screenY) {
    titleTimeout::b_timeout = false;
    if (auto& timeout = sceneController::thetitleTimeout) timeout->startTimer();
    // A press during a burst asks for the turn first: the turn puts the sparkle back to
    // rest, and the new burst must still play where this finger went down.
    if (currentFrame() != 1) askForTurn();
    rt::Point at{static_cast<double>(screenX), static_cast<double>(screenY)};
    if (auto* holder = parent()) at = holder->globalToLocal(at);
    setX(at.x);
    setY(at.y);
    gotoAndPlay("sparkle");
}

void sparkleTouch::sparkleCompleted() {
    reset();
    askForTurn();
}

void sparkleTouch::reset() {
    gotoAndStop(1);
    setX(restX);
}

void sparkleTouch::destroy() {
    reset();
    thescene.reset();
}

void sparkleTouch::askForTurn() {
    if (auto controller = thescene.lock()) controller->gotoNextScreenReadMode();
}
