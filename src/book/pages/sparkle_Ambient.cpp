/*
 * Loops the name sparkle: frame 59 picks the short or long twinkle, and the last frame of either
 * returns to frame 1.
 */
#include "book/pages/sparkle_Ambient.h"

#include "appbase/appServices.h"
#include "book/pages/titlePage.h"

sparkle_Ambient::sparkle_Ambient(const rt::ClipInit& init) : rt::Clip(init) {
    // Frame 1 comes round on every loop, so moved_ must persist or the clip would creep down the
    // page.
    addFrameScript(1, [this] { moveNameClipDownOnce(*this, moved_); });
    addFrameScript(chooseFrame, [this] { chooseAnimation(); });
    for (int frame : {60, 67}) addFrameScript(frame, [] { appServices::playSfx("sparkle"); });
    for (int frame : {66, 77}) addFrameScript(frame, [this] { gotoAndPlay(1); });
}

void sparkle_Ambient::chooseAnimation() {
    if (!visible()) return;
    auto page = titlePage::of(*this);
    // Without a page the short twinkle is used.
    gotoAndPlay(page && page->longName() ? "animation2" : "animation1");
}
