#include "book/pages/book1_title.h"

#include "appbase/globalSettings.h"

namespace {

void setShownAndTouchable(const std::shared_ptr<rt::Clip>& clip, bool on) {
    if (!clip) return;
    clip->setVisible(on);
    clip->setTouchEnabled(on);
    clip->setTouchChildren(on);
}

}  // namespace

book1_title::book1_title(const rt::ClipInit& init) : titlePage(init) {
    addFrameScript(1, [this] {
        displayText = false;
        setName();
        stop();
    });
    addFrameScript(2, [this] { setName(); });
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
    setShownAndTouchable(child<rt::Clip>("hotspot_3"), displayText && globalSettings::MODE == "PlayToMe");
    auto sparkle = child<rt::Clip>("ambient_sparkle");
    setShownAndTouchable(sparkle, displayText);
    if (!sparkle) return;
    if (displayText) sparkle->gotoAndPlay(1);
    else sparkle->stop();
}
