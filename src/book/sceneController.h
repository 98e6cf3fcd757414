#pragma once
// The controller of one open book: which page is current, starting and pausing it, page
// turns through the page turner (arrows, "ReadToMe" touches, the automatic turn, the cover
// opening, a page that advances by itself), the end of the book on "gamemenu", the return to
// the title page when the title time-out fires, and the closed-cover operations. It owns the
// book's idle prompts and title time-out. The shell makes one when a book's first page is
// entered and destroys it when the adult leaves the book.
//
// The swipe detector is the controller's own. The pages, the turner, the sparkle and the arrows are children of the main animation and
// are held weakly, except the current page, which stays until the controller has destroyed
// it after the turn away from it. The automatic turn is a timer handle and every listener a
// listener handle, so a controller destroyed at any moment leaves nothing running.

#include <memory>
#include <string>

#include "appbase/classFields.h"
#include "book/pageTurner.h"
#include "book/sparkleTouch.h"
#include "book/swipeEvent.h"
#include "cover/closeOpenInterface.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/listener_handle.h"
#include "runtime/media/sound/sound_bank.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace rt {
class Clip;
}

class closeAnimations;
class scene;

#define STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(X)              \
    /* The idle prompts and title time-out of the open book. */ \
    X(std::unique_ptr<idleSounds>, theidleSounds, nullptr)      \
    X(std::unique_ptr<titleTimeout>, thetitleTimeout, nullptr)  \
    X(bool, b_isOnEndPage, false)

class sceneController : public closeOpenInterface,
                        public sparkleTouchController,
                        public pageTurnNavigation,
                        public swipeEventTarget,
                        public std::enable_shared_from_this<sceneController> {
public:
    static constexpr double autoTurnDelayMs = 500;

    // The book's closed-cover object (may be none), the main animation and the page count.
    // The prompts, the time-out, the pages and the sparkle hold the controller weakly, so it
    // is always shared.
    static std::shared_ptr<sceneController> create(std::shared_ptr<closeAnimations> closeObject,
                                                   std::weak_ptr<rt::Clip> mcMain, int pages);
    sceneController(std::shared_ptr<closeAnimations> closeObject, std::weak_ptr<rt::Clip> mcMain, int pages);
    ~sceneController() override;
    sceneController(const sceneController&) = delete;
    sceneController& operator=(const sceneController&) = delete;

    // The forward request; normalTurn is false only when a page advances by itself.
    void clickedRight(bool normalTurn);
    void clickedRight() override { clickedRight(true); }
    // The backward request.
    void clickedLeft() override;
    // "pageTurnCompleted": the page reached becomes current and starts.
    void pageturnDone(bool keepTimers = false);
    // Arms the automatic turn (a normal forward turn after autoTurnDelayMs), replacing one
    // that is pending.
    void clickedRightTimeDelay();
    void clearRightTimeDelay();
    // A turn forward in "ReadToMe" once the page has reached its activity end.
    void gotoNextScreenReadMode() override;
    // The arrows of arrow mode ("PlayToMe" without auto-play) for the current page.
    void displayNavbuttons() override;
    void enableTheEvents(bool on, bool leavePage = false);

    // false suspends the book (the app went to the background), true resumes it.
    void pause(bool active);
    // A narration or song clip raised "audioFinished".
    void showIDLESClosedWhenAudioIsFinished();
    void autoPlayModeClose();
    // The title time-out fired: back to the title page at rest, also from "gamemenu".
    void gotoTitleScreen();
    // Leaves the book. With the shelf flag (the end of the book) the idle prompts and the
    // title time-out stay, so the time-out can bring the title page back.
    void destroy(bool shelf = false);

    void closeOperation() override;
    void openOperation() override;
    void gotoCloseScreen() override;
    bool continuePlayingWhileInAutoPlayAndClosing() override;

    bool autoTurnPending() const { return internalDelayAutoPlay.pending(); }
    const std::shared_ptr<scene>& currentScene() const { return currentSceneObj; }

    STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    std::weak_ptr<rt::Clip> mcMain;
    int iMaxFrames;
    std::weak_ptr<closeAnimations> theCloseAnimations;
    // The main animation's frame of page 1, and the current page (1 .. iMaxFrames).
    int iframeStart = 1;
    int iframeAt = 1;
    std::shared_ptr<scene> currentSceneObj;
    std::weak_ptr<pageTurner> mcTurn;
    std::weak_ptr<sparkleTouch> thesparkle;
    std::weak_ptr<rt::Clip> butRight, butLeft;
    std::unique_ptr<swipeEvent> theswipeEvent;
    rt::TimerHandle internalDelayAutoPlay;

private:
    void setup();
    bool arrowMode() const;
    bool turnerBusy() const;
    std::string pageName(int page) const;
    void takePage(const std::shared_ptr<scene>& page);
    void pauseCurrent(bool paused);
    void addListeners();
    void removeListeners();
    void armAutoTurn();
    // Has the sounds of the current page and of the pages either side decoded off the main
    // thread, so that a turn (or the song page's own advance) finds them ready.
    void preloadAroundCurrent();
    void preloadBookSounds();

    rt::ListenerHandle turnDoneListener_, rightListener_, leftListener_;
    // Kept through a suspension, so that the resume arms the automatic turn again.
    bool autoTurnHeld_ = false;
    bool released_ = false;
    // Replaced on every page change: what has not been decoded for pages left is dropped.
    rt::SoundPreload pageSoundsAhead_;
    // What code plays on any page of the book: its music and the idle prompts.
    rt::SoundPreload bookSoundsAhead_;
};
