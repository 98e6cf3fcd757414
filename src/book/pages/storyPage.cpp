/*
 * Turns a page's frame table into frame scripts: the page waits on frame 1, sets up its hotspots
 * at rest, and goes back to "activity" after each hotspot animation.
 */
#include "book/pages/storyPage.h"

storyPage::storyPage(const rt::ClipInit& init, const storyPageFrames& frames) : scene(init), frames_(frames) {
    addFrameScript(1, [this] { stop(); });
    for (int frame : frames_.stops) addFrameScript(frame, [this] { stop(); });
    for (int frame : frames_.hotspotEnds) addFrameScript(frame, [this] { endHotspotAnimation(); });
    // A resting frame of 0 gets no script.
    if (frames_.resting > 0) addFrameScript(frames_.resting, [this] { comeToRest(); });
}

void storyPage::comeToRest() {
    stop();
    setupAnimationsAndAmbients();
}

void storyPage::endHotspotAnimation() {
    finishedAnimation();
    gotoAndStop("activity");
}
