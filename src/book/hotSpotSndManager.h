#pragma once
// The sound segments of one hotspot clip, one per touch. Each label of the clip starts a
// segment (the clip's own frame script at the segment's end sends it back to its rest frame
// 1); playSound jumps to the frame of the next label and plays from there, and after the
// last label the first comes again. The clip is held weakly: the page's timeline may take it
// away.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/symbol.h"

namespace rt {
class Clip;
}

class hotSpotSndManager {
public:
    explicit hotSpotSndManager(const std::shared_ptr<rt::Clip>& hotSpotClip);

    // Plays the segment of label icurrentAudio and moves on to the next (wrapping). A clip
    // without labels plays nothing. A clip that has gone is reported to the debug output and
    // the index still moves on.
    void playSound();
    // The clip back to frame 1, stopped (which silences a segment that plays).
    void reset();
    // The index back to 0, the clip to rest, the labels dropped.
    void destroy();

    std::weak_ptr<rt::Clip> theHotSpot;
    std::vector<rt::FrameLabel> lstSndToPlayInSequence;
    int iTotalAudios = 0;
    int icurrentAudio = 0;

private:
    std::string clipName_;
};
