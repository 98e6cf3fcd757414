#pragma once
// A narration that a page's own frame scripts replay ("thenar" of the end pages): it rests on
// frame 1, plays from frame 2 and goes back to rest after its last frame. Unlike the
// narration clips beside the page it raises no "audioFinished": the page's life never waits
// for it, and its end must not count as the end of the page's narration.

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

class replayedNarrationClip : public rt::Clip {
public:
    static constexpr const char* className = "replayedNarrationClip";

    explicit replayedNarrationClip(const rt::ClipInit& init);
};

void registerReplayedNarrationClip(rt::ClassRegistry& registry);
