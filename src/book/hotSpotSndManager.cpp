/*
 * Steps through a clip's frame labels, playing from the next one at each call. The labels are
 * copied once at construction, and iTotalAudios has to stay equal to their number because it
 * bounds the index.
 */
#include "book/hotSpotSndManager.h"

#include "appbase/appServices.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"

hotSpotSndManager::hotSpotSndManager(const std::shared_ptr<rt::Clip>& hotSpotClip) : theHotSpot(hotSpotClip) {
    if (!hotSpotClip) return;
    clipName_ = hotSpotClip->name();
    lstSndToPlayInSequence = hotSpotClip->labels();
    iTotalAudios = static_cast<int>(lstSndToPlayInSequence.size());
}

void hotSpotSndManager::playSound() {
    // This also covers a missing clip and the state after destroy(), and keeps the modulo below
    // from dividing by zero.
    if (iTotalAudios <= 0) return;
    const rt::FrameLabel& segment = lstSndToPlayInSequence[static_cast<std::size_t>(icurrentAudio)];
    if (auto clip = theHotSpot.lock()) {
        clip->gotoAndPlay(segment.frame);
    } else {
        const std::string line = "hotSpotSndManager: cannot play \"" + segment.name +
                                 "\" of the hotspot sound clip \"" + clipName_ + "\": the clip has gone";
        appServices::showdebuggerTxt(line);
        rt::log(line);
    }
    // With three labels the index runs 0, 1, 2, 0.
    icurrentAudio = (icurrentAudio + 1) % iTotalAudios;
}

void hotSpotSndManager::reset() {
    if (auto clip = theHotSpot.lock()) clip->gotoAndStop(1);
}

void hotSpotSndManager::destroy() {
    icurrentAudio = 0;
    reset();
    lstSndToPlayInSequence.clear();
    iTotalAudios = 0;
}
