#pragma once
// A page's music-delay clip ("readToMe_bgMusic"): the book's music sets in a fixed number of
// frames after the page's narration has started. Frame 1 stops the music and holds; the
// frame before the last holds under automatic page turning, so the music never starts
// then; the last frame starts the book's music and holds. The page plays it with the
// narration and holds or resets it with the page.

#include "runtime/display/clip.h"

class musicDelayClip : public rt::Clip {
public:
    // The symbols of both books' delay clips, each bound to this class.
    static const char* const classNames[10];

    explicit musicDelayClip(const rt::ClipInit& init);

    // The narration started or resumed: with music on, plays on from frame 2 (or from where
    // it was held); a clip on its last frame stays there.
    void playWithNarration();
    // The page paused: the clip holds where it is (the music goes on).
    void hold() { stop(); }
    // The page reset or was left: back to frame 1, which stops the music.
    void reset();
};
