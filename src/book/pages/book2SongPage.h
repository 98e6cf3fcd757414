#pragma once
// Book 2's song page: the sea creatures dance to the song ("theSong" beside the page) and at
// frame 154 the page asks the book to move on by itself (no turn animation). It has no
// resting frame and no hotspots; 155 ("activityClose") and 157 only stop.

#include "book/scene.h"

class book2_scene5 : public scene {
public:
    static constexpr int songEndFrame = 154;

    explicit book2_scene5(const rt::ClipInit& init);
};
