/*
 * Drives the closed-cover show as a chain of timers and timeline scripts. OpenClose starts the two
 * timers, or leaves that to autoPlayModeClose when the controller asks to wait. playAnimation then
 * runs one labelled stretch, and a script at its end frame or at the end of its sound calls
 * completedAnimation, which moves currentAnimation on and starts the next wait or the final fades.
 * Opening the cover cancels the timers and rewinds the clips; the next closing starts the series
 * from zero.
 */
#include "cover/closeAnimations.h"

#include <algorithm>

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "cover/closeOpenInterface.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"

namespace {

// Where the closing sounds start and where each animation ends, on the object's timeline.
struct soundStart {
    int frame;
    const char* clip;
};
constexpr soundStart soundStarts[] = {{7, "audio1"}, {70, "audio2"}, {109, "audio3"}};
constexpr int animationEnds[] = {64, 102, 138};

rt::Timers* stageTimers() {
    auto* stage = appPlatform::get().stage;
    return stage ? &stage->timers() : nullptr;
}

}  // namespace

closeAnimations::closeAnimations(const rt::ClipInit& init) : rt::Clip(init) {
    setVisible(false);
    // The show takes every touch on it, so the screen under it takes none.
    setTouchEnabled(true);
    setTouchChildren(false);

    auto labelled = labels();
    // Sorting by frame makes index i the i-th animation along the timeline, whatever order
    // labels() gives.
    std::sort(labelled.begin(), labelled.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    for (const auto& l : labelled) AnimationsLst.push_back(l.name);
    Total_Animations = static_cast<int>(AnimationsLst.size());

    touchToOpen_ = globalSettings::b_enableTouchClosed;
    addFrameScript(1, [this] {
        stop();
        fitToDisplay();
        // The release handler needs the object owned, which it is once placed.
        if (!eventsAdded_) {
            // Frame 1 is reached again after each animation, so the flag keeps the listener from
            // being installed anew each time.
            eventsAdded_ = true;
            addTheEvents(true);
        }
    });
    for (const auto& s : soundStarts) addFrameScript(s.frame, [this, name = s.clip] { playAudio(name); });
    for (const int end : animationEnds) addFrameScript(end, [this] { completedAnimation(); });
    wireSoundClips();
    wireFade();
    stop();
}

void closeAnimations::wireSoundClips() {
    for (const char* name : soundClipNames) {
        auto clip = part(name);
        if (!clip) continue;
        // The clip stores this script itself, so it captures a raw pointer; a shared one would
        // keep the clip alive for good.
        clip->addFrameScript(1, [raw = clip.get()] { raw->stop(); });
        clip->stop();
        // Each section ends on the frame before the next one begins, the last on the clip's
        // last frame; its end ends the animation it sounds for.
        auto sections = clip->labels();
        std::sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
        for (std::size_t i = 0; i < sections.size(); ++i) {
            // For example, sections beginning on frames 2, 50 and 90 of a clip of 130 frames end
            // on 49, 89 and 130.
            const int last = i + 1 < sections.size() ? sections[i + 1].frame - 1 : clip->totalFrames();
            clip->addFrameScript(last, [this] { completedAnimation(); });
        }
    }
}

void closeAnimations::wireFade() {
    auto fade = part("fadeObj");
    if (!fade) return;
    // Rests on frame 1 and on "reset"; a fade holds on its last frame.
    fade->addFrameScript(1, [raw = fade.get()] { raw->stop(); });
    fade->addFrameScript(fade->totalFrames(), [raw = fade.get()] { raw->stop(); });
    fade->stop();
}

double closeAnimations::waitMs() { return globalSettings::timeBeforeAnimationWhenClosed * 1000.0; }

void closeAnimations::OpenClose(bool closed) {
    if (closed == isClosed) return;
    // Keeps this object alive to the end of the method, should a call to the controller drop its
    // last other owner.
    const auto keepAlive = shared();
    auto controller = thescenecontroller.lock();
    isClosed = closed;
    if (closed) {
        currentAnimation = 0;
        // Only the timers wait for a page that is still running. The object is shown and the
        // controller told of the closing at once.
        if (!(controller && controller->continuePlayingWhileInAutoPlayAndClosing())) {
            startTimer();
            startCloseTimer();
        }
        fitToDisplay();
        setVisible(true);
        if (globalSettings::fadeonClose) showFade(true);
        if (controller) controller->closeOperation();
    } else {
        showFade(false);
        setVisible(false);
        clearTimer();
        resetAnimation();
        if (controller) controller->openOperation();
    }
}

void closeAnimations::autoPlayModeClose() {
    if (globalSettings::bookToPlay == "menu" || !isClosed) return;
    startTimer();
    startCloseTimer();
}

void closeAnimations::startTimer() {
    clearTimer();
    if (auto* timers = stageTimers())
        intervalTime = rt::TimerHandle::once(*timers, waitMs(), [this] {
            // The timer has fired, so the handle lets go of it before playAnimation, which cancels
            // whatever intervalTime still holds.
            intervalTime.release();
            playAnimation();
        });
}

void closeAnimations::startCloseTimer() {
    intervalTimeClose.cancel();
    // With a setting of 10 seconds waitMs() is 10000, so the close screen is requested every 5000
    // ms while the animation timer runs to 10000.
    if (auto* timers = stageTimers())
        intervalTimeClose = rt::TimerHandle::repeat(*timers, waitMs() / 2, [this] { showCloseScreen(); });
}

void closeAnimations::clearTimer() {
    intervalTime.cancel();
    intervalTimeClose.cancel();
}

void closeAnimations::playAnimation() {
    // Ends the repeating close-screen requests too, not just the wait that led here. After a later
    // animation startTimer alone is called, so they do not resume within the series.
    clearTimer();
    if (currentAnimation < 0 || currentAnimation >= Total_Animations) return;
    setVisible(true);
    animating_ = true;
    gotoAndPlay(AnimationsLst[static_cast<std::size_t>(currentAnimation)]);
}

void closeAnimations::playAudio(const std::string& clipName) {
    auto clip = child<rt::Clip>(clipName);
    if (!clip) return;
    // The number is counted from zero and the labels from one: 0 plays "label_1" and 2 plays
    // "label_3".
    clip->gotoAndPlay("label_" + std::to_string(1 + appServices::generateRandomNumber()));
}

void closeAnimations::completedAnimation() {
    // The sound's end and the animation's own end frame may both come in one frame step;
    // only the first ends the animation.
    if (!animating_) return;
    animating_ = false;
    // Rewinds the sound clips as well as the object, so whichever of the two is still running
    // stops and the next animation starts from rest.
    resetAnimation();
    ++currentAnimation;
    // With three animations the index goes 0, 1, 2. At 3 the series is over, and playAnimation
    // refuses that index until a closing or resetWhenClosed sets it back to 0.
    if (currentAnimation < Total_Animations) {
        startTimer();
        return;
    }
    clearTimer();
    if (!globalSettings::fadeonClose) {
        // The overlay fades only from rest: a fade played at closing is not restarted.
        auto fade = part("fadeObj");
        const auto fadeFrame = fade ? fade->resolveFrame("fade") : std::nullopt;
        if (fade && fadeFrame && fade->currentFrame() < *fadeFrame) showFade(true);
    }
    // Reuses intervalTime, which is free by now, so that opening the cover during this last delay
    // cancels the music fade through clearTimer.
    if (auto* timers = stageTimers())
        intervalTime = rt::TimerHandle::once(*timers, waitMs() / 2, [this] {
            intervalTime.release();
            endBackGroundMusic();
        });
}

void closeAnimations::endBackGroundMusic() {
    clearTimer();
    appServices::fadeOutMusic();
}

void closeAnimations::showFade(bool on) {
    auto fade = part("fadeObj");
    if (!fade) return;
    if (on) fade->gotoAndPlay("fade");
    else fade->gotoAndStop("reset");
}

void closeAnimations::showCloseScreen() {
    if (auto controller = thescenecontroller.lock()) controller->gotoCloseScreen();
}

void closeAnimations::resetAnimation() {
    animating_ = false;
    for (const char* name : soundClipNames)
        if (auto clip = part(name)) clip->gotoAndStop(1);
    gotoAndStop(1);
}

void closeAnimations::addTheEvents(bool on) {
    // Removed before anything else, so repeated calls leave at most one listener, and a call with
    // false needs no more than this.
    releaseListener_.remove();
    auto self = shared();
    if (!on || !touchToOpen_ || !self) return;
    releaseListener_ = rt::ListenerHandle::listen(self, rt::touch::release, [this](rt::Event&) { clickEvent(); });
}

void closeAnimations::clickEvent() {
    // The flag is shared by every closed-cover object, so visible() is checked too: a hidden one
    // does not answer for the one on show.
    if (!isClosed || !visible()) return;
    const std::string& book = globalSettings::bookToPlay;
    const char* handler = book == "game1"   ? "checkTheTouchPointGame1"
                          : book == "game2" ? "checkTheTouchPointGame2"
                                            : "checkTheTouchPointMenu";
    // Reports the cover as open, with the handler picked by the current book; any value other than
    // the two games goes to the menu's. isClosed is left alone, since clearing it here would make
    // a following OpenClose(false) return at its first test.
    appServices::reportCover(handler, false);
}

void closeAnimations::fitToDisplay() {
    // Reached from frame 1's script and from each closing; b_resize lets only the first call
    // through on Android, and other platforms skip the fit.
    if (b_resize || !resizeForAndroid::b_isAndroid) return;
    b_resize = true;
    resizeForAndroid::expandToScreen(shared(), -1, -1, false, false, true);
}

// Leaves the shared isClosed as it is, because it belongs to all the closed-cover objects;
// resetClassState is what restores it.
void closeAnimations::destroy() {
    clearTimer();
    addTheEvents(false);
    resetAnimation();
    setVisible(false);
    thescenecontroller.reset();
}

void closeAnimations::resetClassState() { STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
