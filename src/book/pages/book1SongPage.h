#pragma once
// Book 1's song page: the friends dance to the song ("theSong" beside the page) and, when it
// ends at frame 176, the page asks the book to move on by itself (no turn animation). It has
// no resting frame and no hotspots; 177 ("activityClose") and 179 only stop.

#include "book/scene.h"

class book1_scene6 : public scene {
public:
    static constexpr int songEndFrame = 176;

    explicit book1_scene6(const rt::ClipInit& init);
};
