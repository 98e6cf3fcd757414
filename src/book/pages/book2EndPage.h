#pragma once
// Book 2's end page: a story page whose intro (frame 13) and third hotspot animation (frame
// 141) replay the end narration "thenar", with narration on only.

#include "book/pages/book2Pages.h"

class book2_scene6 : public storyPage {
public:
    static constexpr int replayFrames[] = {13, 141};

    explicit book2_scene6(const rt::ClipInit& init);
};
