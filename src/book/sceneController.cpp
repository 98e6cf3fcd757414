/*
 * Drives one open book, whose pages are child clips of the main animation, each on its own frame.
 * A turn has two halves: clickedRight or clickedLeft changes iframeAt, pauses the page being left
 * and asks the turner to animate, and pageturnDone later swaps currentSceneObj for the clip that
 * iframeAt names. Between the halves the two disagree, so requests made while the turner is busy
 * are dropped. A page that advances by itself skips the animation and runs the second half
 * directly. The prompts and the time-out are class-wide, so they can outlast the end of a book.
 */
#include "book/sceneController.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/pageSounds.h"
#include "book/scene.h"
#include "cover/closeAnimations.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"
#include "runtime/media/sound/sound_system.h"

namespace {

bool autoPlay() { return globalSettings::b_autoPlay_ReadMode; }

}  // namespace

// Construction takes two steps because setup hands out weak_from_this(), which is still empty
// inside the constructor. A closed cover is applied after setup, since closeOperation acts on the
// page, prompts and listeners that setup puts in place.
std::shared_ptr<sceneController> sceneController::create(std::shared_ptr<closeAnimations> closeObject,
                                                         std::weak_ptr<rt::Clip> mcMain, int pages) {
    auto controller = std::make_shared<sceneController>(std::move(closeObject), std::move(mcMain), pages);
    controller->setup();
    appServices::setAudioForBkGround();
    if (closeAnimations::isClosed) controller->closeOperation();
    // Class-wide, so the value left by an earlier book has to be cleared here.
    b_isOnEndPage = false;
    appServices::setQuality(false);
    return controller;
}

sceneController::sceneController(std::shared_ptr<closeAnimations> closeObject, std::weak_ptr<rt::Clip> mcMainIn,
                                 int pages)
    : mcMain(std::move(mcMainIn)), iMaxFrames(pages), theCloseAnimations(closeObject) {
    appServices::b_playPageTurnWithSparkles = false;
    appServices::stopMusic();
}

// The shell destroys the controller before it lets it go; what is left here (the automatic
// turn, the listeners) are handles that go with it. The prompts and the time-out are the
// book's and stay: a book ended on its last page keeps them.
sceneController::~sceneController() = default;

bool sceneController::arrowMode() const { return globalSettings::MODE == "PlayToMe" && !autoPlay(); }

// A turner that no longer exists counts as idle.
bool sceneController::turnerBusy() const {
    auto turner = mcTurn.lock();
    return turner && turner->animating();
}

// With bookToPlay "farm", page 3 is the child "farm_sceneAnim3".
std::string sceneController::pageName(int page) const {
    return globalSettings::bookToPlay + "_sceneAnim" + std::to_string(page);
}

// Runs once from create and again from gotoTitleScreen after the book has ended, so whatever the
// earlier run left is ended before it is replaced.
void sceneController::setup() {
    released_ = false;
    appServices::keepAway();
    if (theswipeEvent) theswipeEvent->destroy();
    theswipeEvent = std::make_unique<swipeEvent>(mcMain);
    theswipeEvent->setMain(weak_from_this());
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds = std::make_unique<idleSounds>(weak_from_this());
    thetitleTimeout = std::make_unique<titleTimeout>(weak_from_this());

    auto main = mcMain.lock();
    if (!main) return;
    thesparkle = main->child<sparkleTouch>("thesparkle");
    mcTurn = main->child<pageTurner>("mcTurnandroid");
    butRight = main->child<rt::Clip>("butRight");
    butLeft = main->child<rt::Clip>("butLeft");
    for (const auto& arrow : {butRight.lock(), butLeft.lock()})
        if (arrow) arrow->setTouchChildren(false);

    // Set before the arrows and the preloading below, which both work from the current page.
    iframeAt = 1;
    if (globalSettings::MODE == "ReadToMe" || autoPlay()) {
        for (const auto& arrow : {butRight.lock(), butLeft.lock()})
            if (arrow) arrow->setVisible(false);
    } else {
        displayNavbuttons();
    }
    if (auto turner = mcTurn.lock()) {
        turner->setscene(main);
        turner->setNavigation(weak_from_this());
    }
    // Page frames are counted from wherever the main animation stands now, so setup must run while
    // it is on page 1. With iframeStart 5, page 3 is on frame 5 + 3 - 1 = 7. The preloading below
    // already depends on this value.
    iframeStart = main->currentFrame();
    preloadBookSounds();
    preloadAroundCurrent();

    // Set up again from the end-of-book menu, the title page is already current.
    auto first = main->child<scene>(pageName(1));
    // After the end of the book the old page is still held; if it is the very clip just found,
    // destroying it would end the page about to start.
    if (currentSceneObj && currentSceneObj != first) currentSceneObj->destroy();
    currentSceneObj = first;
    if (currentSceneObj) {
        takePage(currentSceneObj);
        // With the narrator off the page is started from frame 2 here, unless a turn is still
        // animating.
        if (!globalSettings::b_NarratorOn && !turnerBusy()) currentSceneObj->gotoAndPlay(2);
        currentSceneObj->pause(false);
    }
    if (auto sparkle = thesparkle.lock()) sparkle->setScreenController(weak_from_this());
    enableTheEvents(true);
    for (const auto& arrow : {butRight.lock(), butLeft.lock()})
        if (arrow) arrow->gotoAndStop(globalSettings::b_showArrows ? 2 : 1);
}

void sceneController::takePage(const std::shared_ptr<scene>& page) {
    page->setSparkle(thesparkle);
    page->setMain(mcMain, weak_from_this());
}

void sceneController::pauseCurrent(bool paused) {
    if (currentSceneObj) currentSceneObj->pause(paused);
}

// Outside arrow mode nothing changes. The left arrow is hidden on page 1, while the right arrow is
// only ever shown here, never hidden.
void sceneController::displayNavbuttons() {
    if (!arrowMode()) return;
    if (auto left = butLeft.lock()) left->setVisible(iframeAt != 1);
    // On the last page the right arrow stays as it is: pressing it ends the book.
    if (auto right = butRight.lock(); right && iframeAt != iMaxFrames) right->setVisible(true);
}

// The end of a turn is heard in every mode, the arrows only in arrow mode. The callbacks hold the
// controller weakly, so a listener does not keep it alive and does nothing once it is gone.
void sceneController::addListeners() {
    auto main = mcMain.lock();
    if (!main) return;
    std::weak_ptr<sceneController> weak = weak_from_this();
    turnDoneListener_ = rt::ListenerHandle::listen(main, "pageTurnCompleted", [weak](rt::Event&) {
        if (auto self = weak.lock()) self->pageturnDone();
    });
    if (!arrowMode()) return;
    if (auto right = butRight.lock())
        rightListener_ = rt::ListenerHandle::listen(right, rt::touch::click, [weak](rt::Event&) {
            if (auto self = weak.lock()) self->clickedRight();
        });
    if (auto left = butLeft.lock())
        leftListener_ = rt::ListenerHandle::listen(left, rt::touch::click, [weak](rt::Event&) {
            if (auto self = weak.lock()) self->clickedLeft();
        });
}

void sceneController::removeListeners() {
    turnDoneListener_.remove();
    rightListener_.remove();
    leftListener_.remove();
}

// Switching off also stops hearing "pageTurnCompleted", not just the arrows and swipes. The page
// is paused or resumed along with its input unless leavePage is set, which lets it run on with
// input off.
void sceneController::enableTheEvents(bool on, bool leavePage) {
    if (on) addListeners();
    else removeListeners();
    if (theswipeEvent) theswipeEvent->disableEnable(!on);
    if (!leavePage) pauseCurrent(!on);
}

// Cancelling first keeps at most one automatic turn pending, and a repeated call starts the full
// delay again.
void sceneController::armAutoTurn() {
    internalDelayAutoPlay.cancel();
    auto* stage = appPlatform::get().stage;
    if (!stage) return;
    std::weak_ptr<sceneController> weak = weak_from_this();
    internalDelayAutoPlay = rt::TimerHandle::once(stage->timers(), autoTurnDelayMs, [weak] {
        // The locked pointer also keeps the controller alive until clickedRight returns, even if
        // something called from there drops the last other reference.
        auto self = weak.lock();
        if (!self) return;
        // The timer has already fired, so its handle lets go of it before clickedRight cancels
        // whatever is still held.
        self->internalDelayAutoPlay.release();
        self->clickedRight();
    });
}

void sceneController::clickedRightTimeDelay() { armAutoTurn(); }

// Clears the held flag too; otherwise a resume could arm a turn that has since been overtaken.
void sceneController::clearRightTimeDelay() {
    internalDelayAutoPlay.cancel();
    autoTurnHeld_ = false;
}

// Takes one of three ways. With 10 pages, a normal request on page 9 animates to page 10, and on
// page 10 it goes to the end-of-book menu. A page advancing by itself from page 9 steps to page 10
// without animation; every other call ends the book.
void sceneController::clickedRight(bool normalTurn) {
    titleTimeout::b_timeout = false;
    clearRightTimeDelay();
    // The request is dropped rather than queued, because iframeAt already names the page the
    // running turn leads to. The automatic turn has been cancelled by now even so.
    if (turnerBusy()) {
        appServices::b_playPageTurnWithSparkles = false;
        return;
    }
    if (auto close = theCloseAnimations.lock()) close->resetWhenClosed();
    if (thetitleTimeout) thetitleTimeout->startTimer();

    const int was = iframeAt;
    if (auto sparkle = thesparkle.lock()) sparkle->reset();
    auto main = mcMain.lock();
    if (!main) return;
    auto turner = mcTurn.lock();

    if (normalTurn && iframeAt < iMaxFrames) {
        ++iframeAt;
        pauseCurrent(true);
        // The target label is worked out from the raised iframeAt: from page 2 to 3 with
        // iframeStart 5 it is "7". That is why the page number goes up before the turner is asked,
        // and back to its old value if the turner refuses.
        const bool accepted = turner && turner->turnPage(pageTurner::forward, main->currentFrame(),
                                                         std::to_string(iframeStart + iframeAt - 1));
        if (!accepted) {
            iframeAt = was;
            return;
        }
        displayNavbuttons();
        // The main animation now shows the page-turn frame.
        pauseCurrent(true);
        if (theidleSounds) theidleSounds->clearTimer();
    } else if (!normalTurn && iframeAt + 1 == iMaxFrames) {
        // The song page moves on by itself, without a turn; with the cover closed the page
        // has handed over to the closed-cover logic instead.
        if (closeAnimations::isClosed) return;
        ++iframeAt;
        displayNavbuttons();
        main->gotoAndStop(main->currentFrame() + 1);
        // No animation runs here, so no "pageTurnCompleted" will come. The main animation has to
        // be moved first, because the new page is looked up among its children.
        pageturnDone();
    } else {
        // The end of the book: on to the end-of-book menu.
        appServices::destroySceneController();
        if (currentSceneObj) currentSceneObj->reset();
        const bool accepted = turner && turner->turnPage(pageTurner::forward, main->currentFrame(), "gamemenu");
        if (!accepted) appServices::setQuality(true);
        destroy(true);
    }
}

void sceneController::clickedLeft() {
    titleTimeout::b_timeout = false;
    clearRightTimeDelay();
    if (turnerBusy()) return;
    if (auto close = theCloseAnimations.lock()) close->resetWhenClosed();
    if (thetitleTimeout) thetitleTimeout->startTimer();
    // On page 1 there is nowhere to go back to, but the press has still cancelled the automatic
    // turn and restarted the title time-out.
    if (iframeAt <= 1) return;

    auto main = mcMain.lock();
    if (!main) return;
    if (auto sparkle = thesparkle.lock()) sparkle->reset();
    --iframeAt;
    displayNavbuttons();
    pauseCurrent(true);
    auto turner = mcTurn.lock();
    const bool accepted = turner && turner->turnPage(pageTurner::backward, main->currentFrame(),
                                                     std::to_string(iframeStart + iframeAt - 1));
    if (!accepted) {
        ++iframeAt;
        displayNavbuttons();
        return;
    }
    // The arrows of the page being left until the turn completes.
    ++iframeAt;
    displayNavbuttons();
    // Going from page 3 to 2, iframeAt is 3 just for the arrow update and must be 2 again before
    // pageturnDone looks up the page.
    --iframeAt;
    pauseCurrent(true);
    // The pointer is kept until pageturnDone, which destroys the same page once more, so a page's
    // destroy must tolerate a second call.
    if (currentSceneObj) currentSceneObj->destroy();
    if (theidleSounds) theidleSounds->clearTimer();
}

// Ends the old page before finding the new one, and relies on the main animation already standing
// on the frame of iframeAt. If that frame has no child of the expected name, currentSceneObj stays
// null and the page steps are skipped. keepTimers leaves the idle and title timers alone for a
// caller that handles them itself.
void sceneController::pageturnDone(bool keepTimers) {
    clearRightTimeDelay();
    if (currentSceneObj) currentSceneObj->destroy();
    currentSceneObj.reset();
    auto main = mcMain.lock();
    if (main) currentSceneObj = main->child<scene>(pageName(iframeAt));
    preloadAroundCurrent();
    if (currentSceneObj) takePage(currentSceneObj);
    if (auto sparkle = thesparkle.lock()) sparkle->setScreenController(weak_from_this());
    if (currentSceneObj) {
        currentSceneObj->pause(false);
        if (!keepTimers) {
            if (theidleSounds) theidleSounds->clearTimer();
            if (thetitleTimeout) thetitleTimeout->clearTimer();
        }
    }
    if (!autoPlay()) displayNavbuttons();
    b_isOnEndPage = iframeAt == iMaxFrames;
}

void sceneController::gotoNextScreenReadMode() {
    if (globalSettings::MODE == "ReadToMe" && currentSceneObj && currentSceneObj->b_reachActivityEnd) clickedRight();
}

void sceneController::pause(bool active) {
    if (!active) {
        // Only a turn that was really pending is remembered. The resume gives it the whole delay
        // again, not the part that was left.
        if (internalDelayAutoPlay.pending()) {
            internalDelayAutoPlay.cancel();
            autoTurnHeld_ = true;
        }
        removeListeners();
        if (theswipeEvent) theswipeEvent->disableEnable(true);
        pauseCurrent(true);
        if (auto turner = mcTurn.lock()) turner->pause(true);
    } else {
        if (autoTurnHeld_) {
            autoTurnHeld_ = false;
            armAutoTurn();
        }
        addListeners();
        if (theswipeEvent) theswipeEvent->disableEnable(false);
        pauseCurrent(false);
        if (auto turner = mcTurn.lock()) turner->pause(false);
    }
}

void sceneController::showIDLESClosedWhenAudioIsFinished() {
    if (currentSceneObj) currentSceneObj->audioFinishedFromReplay();
}

void sceneController::autoPlayModeClose() {
    if (auto close = theCloseAnimations.lock()) close->autoPlayModeClose();
}

void sceneController::gotoTitleScreen() {
    // Held while the title page comes back: setup below replaces the time-out that calls.
    const auto keepAlive = shared_from_this();
    clearRightTimeDelay();
    iframeAt = 1;
    displayNavbuttons();
    auto main = mcMain.lock();
    // Read before the frame changes below, since moving the main animation also changes its label.
    const bool ended = main && main->currentLabel() == "gamemenu";
    if (main && main->currentFrame() != iframeStart) {
        main->gotoAndStop(iframeStart);
        pageturnDone(true);
    } else if (currentSceneObj) {
        currentSceneObj->restart1();
    }
    titleTimeout::b_dontstartTimer = true;
    // The end of the book dropped the swipe detector and the listeners, so they are built anew,
    // now that the main animation is back on page 1.
    if (ended) setup();
    // Comes after setup, which may have set the page playing, so that the page ends up stopped on
    // its activity frame.
    if (currentSceneObj) currentSceneObj->gotoAndStop(closeAnimations::isClosed ? "activityClose" : "activity");
    if (theidleSounds) theidleSounds->clearTimer();
    if (thetitleTimeout) thetitleTimeout->gotoTitle(false);
}

bool sceneController::continuePlayingWhileInAutoPlayAndClosing() {
    return currentSceneObj && globalSettings::bookToPlay != "menu" && !currentSceneObj->atRest();
}

// In auto-play the listeners stay, so turns can still complete with the cover closed. In the other
// modes input goes off but the page is not paused, as it still has its own closing step to run.
void sceneController::closeOperation() {
    if (!autoPlay()) enableTheEvents(false, true);
    if (theidleSounds) theidleSounds->clearTimer();
    if (thetitleTimeout) thetitleTimeout->startTimer();
    if (currentSceneObj) currentSceneObj->closeOperation();
}

void sceneController::gotoCloseScreen() {
    if (currentSceneObj) currentSceneObj->gotoCloseScreen();
}

// On the end-of-book menu only the timers restart and no input is enabled. Elsewhere, opening the
// cover turns the page, except in narrated auto-play before the activity end, where the current
// page carries on.
void sceneController::openOperation() {
    auto main = mcMain.lock();
    if (main && main->currentLabel() == "gamemenu") {
        if (thetitleTimeout) thetitleTimeout->startTimer();
        if (theidleSounds) theidleSounds->startTimer();
        return;
    }
    enableTheEvents(true);
    // Set ahead of the turn it is meant for; it is cleared again below when the page carries on,
    // and by clickedRight when the turner is busy.
    appServices::b_playPageTurnWithSparkles = true;
    if (autoPlay() && currentSceneObj && !currentSceneObj->b_reachActivityEnd && globalSettings::b_NarratorOn) {
        currentSceneObj->openOperation();
        appServices::b_playPageTurnWithSparkles = false;
        return;
    }
    clickedRight();
}

void sceneController::preloadAroundCurrent() {
    auto* sound = appPlatform::get().sound;
    auto main = mcMain.lock();
    if (!sound || !main || !main->stage()) return;
    std::vector<std::string> names;
    // The window is clamped to the book: with 10 pages, page 1 covers 1 to 2, page 5 covers 4 to 6
    // and page 10 covers 9 to 10.
    for (int page = std::max(1, iframeAt - 1); page <= std::min(iMaxFrames, iframeAt + 1); ++page)
        for (auto& name : soundsOnFrame(*main, iframeStart + page - 1)) names.push_back(std::move(name));
    pageSoundsAhead_ = sound->bank().preload(names, main->stage()->completions());
}

void sceneController::preloadBookSounds() {
    auto* sound = appPlatform::get().sound;
    auto* stage = appPlatform::get().stage;
    if (!sound || !stage) return;
    std::vector<std::string> names{globalSettings::bookToPlay + "bkMusic"};
    for (const auto& group : idleSounds::lstSounds) names.insert(names.end(), group.begin(), group.end());
    bookSoundsAhead_ = sound->bank().preload(names, stage->completions());
}

void sceneController::destroy(bool shelf) {
    // The prompts and time-out are shared by the class, so a repeated call on an old controller
    // could otherwise take down those of the next book.
    if (released_) return;
    pageSoundsAhead_.cancel();
    bookSoundsAhead_.cancel();
    appServices::setQuality(true);
    clearRightTimeDelay();
    enableTheEvents(false);
    if (currentSceneObj) {
        // At the end of the book the page is only reset and stays held, so that setup can compare
        // it with the title page later.
        if (shelf) currentSceneObj->reset();
        else currentSceneObj->destroy();
    }
    if (theswipeEvent) theswipeEvent->destroy();
    theswipeEvent.reset();
    // released_ stays false on this path, so a later full destroy still does its work.
    if (shelf) return;
    released_ = true;
    currentSceneObj.reset();
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds.reset();
    thetitleTimeout.reset();
    theCloseAnimations.reset();
}

// Works through the header's field list, so a field added there needs no change here.
void sceneController::resetClassState() { STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
