/*
 * Runs an arrow's one-time layout from its frame 1 script, which stops the clip on every visit.
 */
#include "book/pageTurnArrow.h"

#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"

pageTurnArrow::pageTurnArrow(const rt::ClipInit& init, Kind kind) : rt::Clip(init), kind_(kind) {
    addFrameScript(1, [this] {
        stop();
        if (!shown_) firstShown();
    });
}

void pageTurnArrow::firstShown() {
    // Without this flag each return to frame 1 would raise the touch area another 20 units.
    shown_ = true;
    auto hitarea = childByName("hitarea");
    if (hitarea && appServices::b_isIPAD) hitarea->setX(kind_ == Kind::previous ? -30 : 0);
    resizeForAndroid::expandToScreen(shared(), -1, -1, false, kind_ == Kind::next);
    if (hitarea) hitarea->setY(hitarea->y() - 20);
}
