#pragma once
// The narration and song clips beside the pages ("readToMe_Text", "playToMe_Text",
// "theSong"): frame 1 is the rest frame (it stops the clip; a narration clip shows the page's
// text there without voice), playing runs from frame 2, and the last frame raises the
// bubbling "audioFinished" and stops.

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

class narrationClip : public rt::Clip {
public:
    static constexpr const char* className = "narrationClip";

    explicit narrationClip(const rt::ClipInit& init);
};

void registerNarrationClip(rt::ClassRegistry& registry);
