/*
 * Uses the clip's own frames as a delay line for the book's music, with scripts on the first and
 * last frames switching it off and on and one before the last that can hold the clip short of the
 * start.
 */
#include "sound/musicDelayClip.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

const char* const musicDelayClip::classNames[10] = {
    "book1_bgMusic_title_227",  "book1_bgMusic_scene1_332",   "book1_bgMusic_scene2_344", "book1_bgMusic_scene6_392",
    "book1_bgMusic_scene7_399", "book2_bgMusic_title_404",    "book2_bgMusic_scene2_452", "book2_bgMusic_scene3_466",
    "book2_bgMusic_scene5_503", "book2_bgMusic_endscene_511",
};

musicDelayClip::musicDelayClip(const rt::ClipInit& init) : rt::Clip(init) {
    const int last = totalFrames();
    addFrameScript(1, [this] {
        stop();
        appServices::playBKMusic(false);
    });
    // In a clip of two frames, last - 1 would be frame 1, which has its own script.
    if (last > 2)
        addFrameScript(last - 1, [this] {
            if (globalSettings::b_autoPlay_ReadMode) stop();
        });
    if (last > 1)
        addFrameScript(last, [this] {
            stop();
            appServices::playBKMusic(true);
        });
    stop();
}

void musicDelayClip::playWithNarration() {
    if (!globalSettings::BG_Ground_Music_ON || currentFrame() == totalFrames()) return;
    if (currentFrame() == 1) gotoAndPlay(2);
    else play();
}

void musicDelayClip::reset() {
    // Already on frame 1, the music is stopped directly; from elsewhere the frame's script does it
    // on arrival.
    if (currentFrame() == 1) appServices::playBKMusic(false);
    else gotoAndStop(1);
}
