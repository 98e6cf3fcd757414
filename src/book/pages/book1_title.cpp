/*
 * Runs the title page's timeline: the intro comes to rest on frame 123, and both name animations
 * finish and go back to "activity", the label of that frame. Whether the name's sparkles show or
 * play at rest follows displayText.
 */
#include "book/pages/book1_title.h"

book1_title::book1_title(const rt::ClipInit& init) : titlePage(init) {
    addNameScripts();
    addFrameScript(nameSparkleFrame, [this] {
        if (auto sparkle = childByName("sparkleEffoption")) sparkle->setVisible(displayText);
    });
    addFrameScript(restingFrame, [this] { comeToRest(); });
    for (int frame : {131, 245}) addFrameScript(frame, [this] { stopSparkle(); });
    addFrameScript(nameAnimationEnd, [this] {
        finishedAnimation();
        gotoAndStop("activity");
        playSparkle();
    });
    addFrameScript(secondAnimationEnd, [this] {
        playSparkle();
        finishedAnimation();
        gotoAndStop("activity");
    });
    addFrameScript(closedFrame, [this] {
        stop();
        stopSparkle();
    });
}

void book1_title::comeToRest() {
    stop();
    setupAnimationsAndAmbients();
    auto sparkle = switchNameControls("hotspot_3");
    if (!sparkle) return;
    // A shown name starts the sparkle loop over from frame 1; without one the sparkle is held
    // still.
    if (displayText) sparkle->gotoAndPlay(1);
    else sparkle->stop();
}
