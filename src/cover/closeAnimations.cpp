#include "cover/closeAnimations.h"

closeAnimations::closeAnimations(const rt::ClipInit& init) : rt::Clip(init) {
    setVisible(false);
    setTouchChildren(false);
    stop();
}

void closeAnimations::OpenClose(bool closed) {
    if (closed == isClosed) return;
    isClosed = closed;
    setVisible(closed);
}

void closeAnimations::destroy() {
    setVisible(false);
    thescenecontroller.reset();
}

void closeAnimations::resetClassState() { STORYBOOK_CLOSE_ANIMATIONS_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
