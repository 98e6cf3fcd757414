#pragma once
// The closed-cover object of a screen: while the cover is closed it shows over the screen.
// Bound to the clips "closeDialogMenu", "closeDialogGame1" and "closeDialogGame2".
//
// For now it rests hidden on its first frame and, on a change of the cover state, only
// shows itself (closed), fitted to the display, covering it and taking its touches, or hides
// again (open). The show itself (animations with closing sounds, the fade, the music
// fade-out, its timers, touch to open) and the calls into the book come with the object
// itself.

#include <memory>

#include "appbase/classFields.h"
#include "runtime/display/clip.h"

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
    void resetWhenClosed() {}
    void autoPlayModeClose() {}
    void destroy();

    STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    std::weak_ptr<closeOpenInterface> thescenecontroller;

private:
    // Fitted once, the first time it shows: it is then centred on the display like a page
    // and covers all of it.
    void fitToDisplay();
    bool fitted_ = false;
};
