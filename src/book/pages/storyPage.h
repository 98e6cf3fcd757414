#pragma once
// A story page of the books: the page base with the frame scripts that every story page
// shares, placed by a table of frame numbers. Frame 1 stops the page; the resting frame stops
// it and sets up its hotspots and ambients; each hotspot animation's end frame finishes the
// animation and goes back to "activity"; the other stop frames only stop.
//
// Pages with actions of their own derive from it and add their frame scripts after these
// (a frame keeps one script: a page that needs more on a table frame wraps the whole).

#include <initializer_list>
#include <vector>

#include "book/scene.h"

struct storyPageFrames {
    int resting = 0;
    std::vector<int> stops;
    std::vector<int> hotspotEnds;
};

class storyPage : public scene {
public:
    storyPage(const rt::ClipInit& init, const storyPageFrames& frames);

    const storyPageFrames& frames() const { return frames_; }

protected:
    // What the resting frame does: stop, then set up the hotspots and ambients.
    void comeToRest();
    // What a hotspot animation's end frame does.
    void endHotspotAnimation();

private:
    storyPageFrames frames_;
};
