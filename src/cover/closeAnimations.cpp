#include "cover/closeAnimations.h"

#include "appbase/resizeForAndroid.h"

closeAnimations::closeAnimations(const rt::ClipInit& init) : rt::Clip(init) {
    setVisible(false);
    // The show takes every touch on it, so the screen under it takes none.
    setTouchEnabled(true);
    setTouchChildren(false);
    stop();
}

void closeAnimations::OpenClose(bool closed) {
    if (closed == isClosed) return;
    isClosed = closed;
    if (closed) fitToDisplay();
    setVisible(closed);
}

void closeAnimations::fitToDisplay() {
    if (fitted_ || !resizeForAndroid::b_isAndroid) return;
    fitted_ = true;
    // Centred like a page; its sky runs far enough past the page to cover the display.
    resizeForAndroid::expandToScreen(shared(), -1, -1, false, false, true);
}

void closeAnimations::destroy() {
    setVisible(false);
    thescenecontroller.reset();
}

void closeAnimations::resetClassState() { STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
