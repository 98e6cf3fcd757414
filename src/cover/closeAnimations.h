#pragma once
// The closed-cover object of a screen ("closeDialogMenu", "closeDialogGame1",
// "closeDialogGame2"): while the cover is closed it shows over the screen and keeps a small
// show going behind the cover. After T seconds (timeBeforeAnimationWhenClosed) it plays the
// first of its animations (one per frame label), each with one of the three sections of a
// closing-sound clip ("audio1" to "audio3") picked at random, the next T seconds after the
// last ended; after the last one the overlay "fadeObj" fades the screen (unless fadeonClose
// faded it at closing) and T/2 seconds later the music fades out. Until the first animation
// it asks the book for its closed-cover picture every T/2 seconds.
//
// It keeps the app-wide closed flag and tells the book being read (closeOpenInterface) when
// the cover closes and opens. While the book's page has not come to rest, the show waits
// for the book's late start (autoPlayModeClose). With b_enableTouchClosed a release on the
// shown object opens the cover as the sensor would.

#include <memory>
#include <string>
#include <vector>

#include "appbase/classFields.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class closeOpenInterface;

#define STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(X)                   \
    /* The cover is closed (shared by every closed-cover object). */ \
    X(bool, isClosed, false)

class closeAnimations : public rt::Clip {
public:
    explicit closeAnimations(const rt::ClipInit& init);

    // The book's controller, which may go before this object (it is on a frame of the
    // main animation): held weakly.
    void setSceneController(std::weak_ptr<closeOpenInterface> controller) {
        thescenecontroller = std::move(controller);
    }
    // The cover state from the shell; acts only when it differs from isClosed.
    void OpenClose(bool closed);
    // The book's page came to rest (or the song page would move on) with the cover closed.
    void autoPlayModeClose();
    // A page turn while closed: the series begins again at the next late start.
    void resetWhenClosed() { currentAnimation = 0; }

    void playAnimation();
    // One of the named sound clip's three sections, at random.
    void playAudio(const std::string& clipName);
    void completedAnimation();
    void endBackGroundMusic();
    void startTimer();
    void startCloseTimer();
    void clearTimer();
    void showFade(bool on);
    void showCloseScreen();
    // The sound clips and the object back to frame 1, stopped.
    void resetAnimation();
    void addTheEvents(bool on);
    void clickEvent();
    void destroy();

    STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    std::weak_ptr<closeOpenInterface> thescenecontroller;
    // The frame labels in frame order: label i begins animation i.
    std::vector<std::string> AnimationsLst;
    int Total_Animations = 0;
    // The next animation to play.
    int currentAnimation = 0;
    // The animation timer, after the last animation the music-fade timer.
    rt::TimerHandle intervalTime;
    // The close-screen timer.
    rt::TimerHandle intervalTimeClose;

    static constexpr const char* soundClipNames[] = {"audio1", "audio2", "audio3"};

private:
    std::shared_ptr<rt::Clip> part(const char* name) const { return child<rt::Clip>(name); }
    void wireSoundClips();
    void wireFade();
    // Fitted once, the first time it rests on frame 1: centred on the display like a page,
    // its sky covering all of it.
    void fitToDisplay();
    // The delay before an animation, read from the settings each time.
    static double waitMs();

    bool b_resize = false;
    // b_enableTouchClosed when the object was made.
    bool touchToOpen_ = false;
    bool eventsAdded_ = false;
    // An animation is playing and has not completed.
    bool animating_ = false;
    rt::ListenerHandle releaseListener_;
};
