/*
 * Picks the border's look whenever frame 1 runs, from the reading mode, and keeps touches off it
 * and its children.
 */
#include "book/pages/BuckleTileBorder.h"

#include "appbase/globalSettings.h"

BuckleTileBorder::BuckleTileBorder(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(arrowModeFrame, [this] {
        stop();
        setTouchEnabled(false);
        setTouchChildren(false);
        if (globalSettings::MODE == "ReadToMe" || globalSettings::b_autoPlay_ReadMode) gotoAndStop(otherModesFrame);
    });
}
