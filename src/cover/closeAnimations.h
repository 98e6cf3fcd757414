#pragma once
// The closed-cover object of a screen: while the cover is closed it shows over the screen.
// Bound to the clips "closeDialogMenu", "closeDialogGame1" and "closeDialogGame2".
//
// For now it rests hidden on its first frame and, on a change of the cover state, only
// shows itself (closed), fitted to the display, covering it and taking its touches, or hides
// again (open). The show itself (animations with closing sounds, the fade, the music
// fade-out, its timers, touch to open) and the calls into the book come with the object
// itself.

#include "runtime/display/clip.h"

class closeOpenInterface;

class closeAnimations : public rt::Clip {
public:
    explicit closeAnimations(const rt::ClipInit& init);

    void setSceneController(closeOpenInterface* controller) { thescenecontroller = controller; }
    // The cover state from the shell; acts only when it differs from isClosed.
    void OpenClose(bool closed);
    void resetWhenClosed() {}
    void autoPlayModeClose() {}
    void destroy();

    // The cover is closed (shared by every closed-cover object).
    inline static bool isClosed = false;
    closeOpenInterface* thescenecontroller = nullptr;

private:
    // Fitted once, the first time it shows: it is then centred on the display like a page
    // and covers all of it.
    void fitToDisplay();
    bool fitted_ = false;
};
