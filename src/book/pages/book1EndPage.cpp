/*
 * Adds two replays of the end narration to the table-driven story page, on frames that
 * scene7aFrames does not use.
 */
#include "book/pages/book1EndPage.h"

book1_scene7a::book1_scene7a(const rt::ClipInit& init) : storyPage(init, book1::scene7aFrames) {
    for (int frame : replayFrames) addFrameScript(frame, [this] { replayEndTextAudiowithHotspot("thenar"); });
}
