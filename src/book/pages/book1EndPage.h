#pragma once
// Book 1's end page: a story page whose intro (frame 9) and first hotspot animation (frame
// 149) replay the end narration "thenar", with narration on only.

#include "book/pages/book1Pages.h"

class book1_scene7a : public storyPage {
public:
    static constexpr int replayFrames[] = {9, 149};

    explicit book1_scene7a(const rt::ClipInit& init);
};
