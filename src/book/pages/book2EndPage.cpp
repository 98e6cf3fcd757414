/*
 * Adds two replays of the end narration to the story page, on frames that scene6Frames does not
 * use.
 */
#include "book/pages/book2EndPage.h"

book2_scene6::book2_scene6(const rt::ClipInit& init) : storyPage(init, book2::scene6Frames) {
    for (int frame : replayFrames) addFrameScript(frame, [this] { replayEndTextAudiowithHotspot("thenar"); });
}
