#pragma once
// The frame scripts of the books' hotspot sound clips. Every one follows one rule: it rests
// on frame 1; its short first segment (frames 2 to 7) ends by going back to frame 1; frame 8
// starts the spoken segment, during which the page (the clip's parent) waits on the first
// frame of its hotspot animation while the word is spoken, and at the segment's end frame
// the page plays on and the clip rests again. With narration off the word is skipped: frame
// 8 goes straight back to rest and the page's animation is not held.
//
// A few clips vary: two of the first page's go on to their "snd1" segment instead of
// resting (with narration off already at frame 8), and one of the fifth page's sends the
// page to "hotspot_1" at frame 3 and again at its end instead of letting it play on.

#include <array>

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

struct hotSpotClipRule {
    enum class variation {
        none,
        // Goes on to its "snd1" segment where the others rest.
        playsSnd1,
        // Sends the page to "hotspot_1" and plays it, at frame 3 and at the end frame.
        sendsPageToHotspot1,
    };
    const char* symbol;
    int endFrame;
    variation kind = variation::none;
};

class hotSpotClip : public rt::Clip {
public:
    static const std::array<hotSpotClipRule, 18> rules;
    static constexpr int restFrame = 1;
    static constexpr int firstSegmentEnd = 7;
    static constexpr int spokenSegmentStart = 8;

    hotSpotClip(const rt::ClipInit& init, const hotSpotClipRule& rule);

    const hotSpotClipRule& rule() const { return rule_; }

private:
    std::shared_ptr<rt::Clip> page();
    void spokenSegmentStarts();
    void spokenSegmentEnds();

    hotSpotClipRule rule_;
};

// Binds every symbol of the table to hotSpotClip with its rule.
void registerHotSpotClips(rt::ClassRegistry& registry);
