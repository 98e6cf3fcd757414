/*
 * Holds a narration at rest on frame 1 and sends it back there from its last frame.
 */
#include "book/pages/replayedNarrationClip.h"

#include "runtime/display/symbol.h"

replayedNarrationClip::replayedNarrationClip(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    // In a one-frame clip the last frame is frame 1 itself, which already stops.
    if (totalFrames() > 1) addFrameScript(totalFrames(), [this] { gotoAndStop(1); });
}

void registerReplayedNarrationClip(rt::ClassRegistry& registry) {
    registry.add<replayedNarrationClip>(replayedNarrationClip::className);
}
