#include "book/pages/book2_title1.h"

book2_title1::book2_title1(const rt::ClipInit& init) : titlePage(init) {
    addNameScripts();
    addFrameScript(doNotSkipFrame, [this] {
        b_donotskip = true;
        showNameSparkle();
    });
    // A clip's own frame 1 runs before the script of the page frame it arrives on, so the name
    // sparkle comes onto the page one frame after b_donotskip is set: arriving any earlier
    // it would send a page without a name straight to rest.
    addFrameScript(nameSparkleFrame, [this] { showNameSparkle(); });
    addFrameScript(restingFrame, [this] { comeToRest(); });
    addFrameScript(loopEnd, [this] { gotoAndPlay("activityloop"); });
    for (int frame : {85, 127}) addFrameScript(frame, [this] { stopSparkle(); });
    for (int frame : {nameAnimationEnd, secondAnimationEnd}) addFrameScript(frame, [this] { endAnimation(); });
    addFrameScript(closedFrame, [this] {
        stop();
        stopSparkle();
    });
}

void book2_title1::showNameSparkle() {
    if (auto sparkle = childByName("sparkleEffoption")) sparkle->setVisible(displayText);
}

void book2_title1::comeToRest() {
    // The page plays on into its resting loop.
    setupAnimationsAndAmbients();
    auto sparkle = switchNameControls("hotspot_2");
    if (sparkle && !displayText) sparkle->stop();
}

void book2_title1::endAnimation() {
    // The sparkle plays on from where it stands, and the page goes back into its loop.
    if (displayText)
        if (auto sparkle = child<rt::Clip>("ambient_sparkle")) sparkle->play();
    finishedAnimation();
    gotoAndPlay("activity");
}
