/*
 * Plays the name sparkle as it comes onto a title page and, unless the page has b_donotskip, can
 * send that page to rest. Frame 1 chooses between the short and long sparkle, or none, from the
 * page's displayText and longName().
 */
#include "book/pages/sparkleAnimation.h"

#include "appbase/appServices.h"
#include "book/pages/titlePage.h"

sparkleAnimation::sparkleAnimation(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { comeOntoPage(); });
    for (int frame : {2, 8}) addFrameScript(frame, [] { appServices::playSfx("sparkle"); });
    addFrameScript(shortEnd, [this] { shortSparkleEnds(); });
    // Unlike the short sparkle, the long one leaves the page alone when it ends.
    addFrameScript(longEnd, [this] { stop(); });
}

void sparkleAnimation::comeOntoPage() {
    moveNameClipDownOnce(*this, moved_);
    auto page = titlePage::of(*this);
    if (page && page->displayText) {
        gotoAndPlay(page->longName() ? "animation2" : "animation1");
        return;
    }
    stop();
    if (page && !page->b_donotskip) page->gotoAndStop("activity");
}

void sparkleAnimation::shortSparkleEnds() {
    stop();
    auto page = titlePage::of(*this);
    // With b_donotskip the page's intro runs on and reaches rest by its own frames.
    if (!page || page->b_donotskip) return;
    page->finishedAnimation();
    page->gotoAndStop("activity");
}
