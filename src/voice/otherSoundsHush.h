#pragma once
// Silences every sound of the app while the parent records or listens back: every voice
// playing now (the music among them) is turned down to nothing, not stopped, so no end
// callback of another part is lost; release() (or the end of the hush) turns the ones that
// still play back up to their volumes. The screen that hushes starts no other sound while
// it does. Main thread.

#include <utility>
#include <vector>

#include "runtime/media/sound/mixer.h"

class otherSoundsHush {
public:
    otherSoundsHush() = default;
    ~otherSoundsHush() { release(); }
    otherSoundsHush(const otherSoundsHush&) = delete;
    otherSoundsHush& operator=(const otherSoundsHush&) = delete;

    // Nothing more when already engaged.
    void engage();
    void release();
    bool engaged() const { return engaged_; }

private:
    bool engaged_ = false;
    std::vector<std::pair<rt::VoiceId, float>> turnedDown_;
};
