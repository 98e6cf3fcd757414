/*
 * Runs the home control as a small state machine driven by frame scripts, touch listeners and two
 * timers. The first stop on frame 1 places the control and starts the arming timer, whose end
 * installs the listener for the current tap mode. An opening tap goes through mouseUpEvt and
 * timerCallBack and plays to openedFrame, where animationCompleted starts the double-tap window. A
 * double tap and the end of that window both pass through reset. TOUCHTODISPLAYTEXT is class
 * state, so the tap mode carries over to the next instance.
 */
#include "shell/returnToMenuOption2.h"

#include <algorithm>

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"
#include "shell/main.h"

namespace {

constexpr int openedFrame = 10;
// On an iPad the control keeps a fixed size in the top-left corner.
constexpr double iPadScale = 0.576;
constexpr double iPadInset = 10;
// Elsewhere its width is this share of the display's shorter side.
constexpr double widthOfShorterSide = 0.125;

rt::Timers* stageTimers() {
    auto* stage = appPlatform::get().stage;
    return stage ? &stage->timers() : nullptr;
}

}  // namespace

returnToMenuOption2::returnToMenuOption2(const rt::ClipInit& init) : rt::Clip(init) {
    stop();
    // Returning before the frame scripts are added means that a hidden control is neither placed
    // nor armed.
    if (!globalSettings::b_showHomeButton) {
        setVisible(false);
        setTouchEnabled(false);
        return;
    }
    theState = DISABLE;
    b_isOpened = false;
    setTouchChildren(false);
    addFrameScript(1, [this] {
        stop();
        // The closing animation comes back to this frame; the flag keeps the control from being
        // scaled and armed a second time.
        if (!placed_) {
            placed_ = true;
            sizeAndPlace();
            if (auto* timers = stageTimers())
                itimerDelay = rt::TimerHandle::once(*timers, armingMs, [this] {
                    itimerDelay.release();
                    EnableAfterTimeDelay();
                });
        }
    });
    addFrameScript(openedFrame, [this] {
        stop();
        animationCompleted();
    });
    // The closing animation ends back on the closed control.
    addFrameScript(totalFrames(), [this] { gotoAndStop(1); });
}

void returnToMenuOption2::sizeAndPlace() {
    auto self = shared();
    if (!self) return;
    if (auto owner = std::dynamic_pointer_cast<::main>(parent() ? parent()->shared() : nullptr)) addController(owner);
    resizeForAndroid::expandToScreen(self);
    if (appServices::b_isIPAD && !globalSettings::iPhoneOnly) {
        setScaleX(iPadScale);
        setScaleY(iPadScale);
        setX(iPadInset);
        setY(iPadInset);
        return;
    }
    if (!resizeForAndroid::sizeRecorded()) return;
    const double displayWidth = resizeForAndroid::stageWidth;
    const double displayHeight = resizeForAndroid::stageHeight;
    auto* space = parent() ? static_cast<const rt::DisplayObject*>(parent()) : nullptr;
    rt::Rect box = bounds(space);
    if (box.width <= 0) return;
    // A box 120 wide on a 1024 by 768 display gives 0.125 * 768 / 120 = 0.8, so the control ends
    // up 96 wide.
    const double factor = widthOfShorterSide * std::min(displayWidth, displayHeight) / box.width;
    setScaleX(scaleX() * factor);
    setScaleY(scaleY() * factor);
    // Scaling moved the box's edges, so it is measured again. On a display 1024 wide, a 96 wide
    // box whose right edge lies past 512 gets left = 928, otherwise 0.
    box = bounds(space);
    const double left = box.x + box.width > displayWidth / 2 ? displayWidth - box.width : 0;
    // The box, not the origin, goes into the corner.
    setX(x() + left - box.x);
    setY(y() - box.y);
}

void returnToMenuOption2::EnableAfterTimeDelay() {
    if (auto self = shared()) pressListener_ = rt::ListenerHandle::listen(self, rt::touch::press, [](rt::Event&) {});
    addevents(true);
}

void returnToMenuOption2::addevents(bool on) {
    // Dropping the old listeners first keeps repeated calls from stacking them and leaves one tap
    // mode active.
    releaseListener_.remove();
    doubleTapListener_.remove();
    setDoubleTapEnabled(false);
    auto self = shared();
    if (!on || !self) return;
    if (TOUCHTODISPLAYTEXT) {
        releaseListener_ = rt::ListenerHandle::listen(self, rt::touch::release, [this](rt::Event&) { mouseUpEvt(); });
    } else {
        setDoubleTapEnabled(true);
        doubleTapListener_ =
            rt::ListenerHandle::listen(self, rt::touch::doubleTap, [this](rt::Event& e) { doubleClick(e); });
    }
}

void returnToMenuOption2::mouseUpEvt() {
    timeInterval.cancel();
    timerCallBack();
    if (theState == TIME_TO_ACTIVE) startWindow();
}

void returnToMenuOption2::startWindow() {
    timeInterval.cancel();
    if (auto* timers = stageTimers())
        timeInterval = rt::TimerHandle::once(*timers, TIME_TO_DEACTIVE, [this] {
            timeInterval.release();
            timerCallBack();
        });
}

void returnToMenuOption2::timerCallBack() {
    if (theState == DISABLE) {
        TOUCHTODISPLAYTEXT = false;
        addevents(false);
        gotoAndPlay(1);
        // Used as a label for an opening under way, not as a wait of 500 ms.
        theState = TIME_TO_ACTIVE;
    } else {
        reset();
        addevents(true);
    }
    timeInterval.cancel();
}

void returnToMenuOption2::animationCompleted() {
    b_isOpened = true;
    // Replaces the window begun at the tap, so the 2000 ms count from the end of the animation.
    startWindow();
    addevents(true);
}

void returnToMenuOption2::doubleClick(rt::Event& event) {
    event.stopPropagation();
    rt::log("button clicked");
    // The return takes this control off the main animation.
    const auto keepAlive = shared();
    // Cleared before reset, which then jumps to frame 1 instead of playing the closing frames.
    b_isOpened = false;
    reset();
    if (auto controller = mcController.lock()) controller->resetAndClearToMenu();
}

void returnToMenuOption2::reset() {
    if (b_isOpened) play();
    else gotoAndStop(1);
    theState = DISABLE;
    timeInterval.cancel();
    addevents(false);
}

void returnToMenuOption2::destroy() {
    reset();
    // A pending arming timer would otherwise install listeners again after reset removed them.
    itimerDelay.cancel();
    pressListener_.remove();
}

void returnToMenuOption2::resetClassState() { STORYBOOK_RETURN_TO_MENU_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
