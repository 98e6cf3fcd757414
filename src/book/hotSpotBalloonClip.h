#pragma once
// The balloon sound clip of book 1's balloon page: three segments (frames 3-15, 16-28 and
// 29-41) with a pass counter, set to 1 the first time frame 1 runs and raised at every
// segment start. On an odd count a segment goes back to the rest frame 2 at once; on an even
// count with narration on it sends the page to the balloon's label ("hotspot_3", "_4" or
// "_5" for the first, second or third segment) and holds it there while the word plays; with
// narration off it rests. At a segment's end the page plays on and the clip rests on frame 2.

#include <array>

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

class hotSpotBalloonClip : public rt::Clip {
public:
    static constexpr const char* symbolName = "hotspotmc_1_b1_s1_1";
    static constexpr int restFrame = 2;
    struct segment {
        int first;
        int last;
        const char* pageLabel;
    };
    static constexpr std::array<segment, 3> segments = {{
        {3, 15, "hotspot_3"},
        {16, 28, "hotspot_4"},
        {29, 41, "hotspot_5"},
    }};

    explicit hotSpotBalloonClip(const rt::ClipInit& init);

    int passCount() const { return iPass_; }

private:
    std::shared_ptr<rt::Clip> page();
    void segmentStarts(const segment& s);
    void segmentEnds();

    int iPass_ = 0;
};

void registerHotSpotBalloonClip(rt::ClassRegistry& registry);
