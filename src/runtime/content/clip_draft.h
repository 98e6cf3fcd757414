#pragma once
// A clip symbol as read, before its defaults are settled and its timeline checked. Values
// that a keyframe leaves out come from the keyframe before it, so they stay unset here.

#include <optional>
#include <string>
#include <vector>

#include "runtime/content/faults.h"
#include "runtime/display/symbol.h"

namespace rt::content {

struct KeyDraft {
    int frame = 1;
    int line = 0;
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    bool tween = false;
    Ease ease;  // belongs to this keyframe alone, like tween
};

struct PlacementDraft {
    Placement placement;  // everything but the keyframes; frames settled by finishClip
    int line = 0;
    bool wholeClip = false;      // no frames given: it spans the clip
    bool broken = false;         // unreadable: kept only so that its key lines attach to it
    std::vector<KeyDraft> keys;  // the first comes from the place statement
};

struct ClipDraft {
    std::string name;
    int line = 0;
    std::optional<int> frames;  // as given
    std::string className;
    std::vector<PlacementDraft> placements;
    struct LabelDraft {
        FrameLabel label;
        int line;
    };
    std::vector<LabelDraft> labels;
    struct SoundDraft {
        SoundSpan span;
        int line;
        bool wholeClip;
    };
    std::vector<SoundDraft> sounds;
    int maxDepth = 0;
};

// Settles the frame count, spans and keyframes, and checks the timeline on its own: frames
// inside the clip, keyframes inside their placement, unique labels, one placement per depth
// and frame, unique instance names per frame, and masks that name a sibling on every frame
// of what they mask. `placementLines` gets the line of each placement, in order.
ClipTimeline finishClip(ClipDraft& draft, Faults& faults, std::vector<int>& placementLines);

}  // namespace rt::content
