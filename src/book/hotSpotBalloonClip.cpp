/*
 * Drives the parent page from scripts on the first and last frame of each sound segment: a start
 * may park the page at a label, an end lets it run on. One counter serves all the segments, so
 * starts alternate whichever segment is played.
 */
#include "book/hotSpotBalloonClip.h"

#include "appbase/globalSettings.h"
#include "runtime/display/symbol.h"

hotSpotBalloonClip::hotSpotBalloonClip(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        if (iPass_ == 0) iPass_ = 1;
        stop();
    });
    for (const segment& s : segments) {
        addFrameScript(s.first, [this, s] { segmentStarts(s); });
        addFrameScript(s.last, [this] { segmentEnds(); });
    }
}

std::shared_ptr<rt::Clip> hotSpotBalloonClip::page() {
    auto* p = parent();
    if (!p) return nullptr;
    auto shared = p->shared();
    return shared && shared->asClip() ? std::static_pointer_cast<rt::Clip>(shared) : nullptr;
}

void hotSpotBalloonClip::segmentStarts(const segment& s) {
    // The count is tested before it is raised: after frame 1 the first start sees 1 and rests, the
    // second sees 2 and may hold the page.
    const bool even = iPass_ % 2 == 0;
    ++iPass_;
    if (even && globalSettings::b_NarratorOn) {
        if (auto p = page()) p->gotoAndStop(s.pageLabel);
        return;
    }
    gotoAndStop(restFrame);
}

void hotSpotBalloonClip::segmentEnds() {
    if (auto p = page()) p->play();
    gotoAndStop(restFrame);
}

void registerHotSpotBalloonClip(rt::ClassRegistry& registry) {
    registry.add<hotSpotBalloonClip>(hotSpotBalloonClip::symbolName);
}
