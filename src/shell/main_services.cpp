// The application object's class-level services: sound effects, music, the settings record,
// the screen snapshot, render quality, the parent-menu time-out and a random number.

#include <cmath>

#include "runtime/base/log.h"
#include "runtime/media/render/renderer.h"
#include "shell/appPlatform.h"
#include "shell/displayPreloadImage.h"
#include "shell/globalSettings.h"
#include "shell/main.h"
#include "shell/saveRetrieveDetails.h"
#include "sound/backgroundMusic.h"
#include "sound/titleTimeout.h"

void main::takeEffects() {
    auto fx = child<rt::Clip>("effects");
    sndEffects = fx;
    if (!fx) {
        rt::log("main: no \"effects\" clip; sound effects are silent");
        return;
    }
    // Frame 1 is the silent rest; each labelled segment plays one effect and stops on its
    // last frame (the frame before the next label, or the clip's last frame).
    fx->gotoAndStop(1);
    rt::Clip* clip = fx.get();
    const auto& labels = fx->labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int last = i + 1 < labels.size() ? labels[i + 1].frame - 1 : fx->totalFrames();
        fx->addFrameScript(last, [clip] { clip->stop(); });
    }
}

void main::playSfx(const std::string& effect) {
    auto fx = sndEffects.lock();
    if (effect.empty() || !fx) return;
    if (!fx->hasLabel(effect)) {
        rt::log("main: no sound effect \"" + effect + "\"");
        return;
    }
    fx->gotoAndPlay(effect);
}

void main::showScreenShot(bool show) {
    if (!thedisplayPreloadImage) return;
    if (show) thedisplayPreloadImage->takeScreenGrab();
    else thedisplayPreloadImage->destroy();
}

void main::setQuality(bool high, rt::DisplayObject*) {
    if (!b_lowSpecDevice) return;
    if (auto* renderer = appPlatform::get().renderer) renderer->setQuality(high ? rt::RenderQuality::High : rt::RenderQuality::Medium);
}

void main::keepAway() {
    if (MommyMenuTimeout) MommyMenuTimeout->destroy();
    MommyMenuTimeout.reset();
}

void main::loadData() {
    if (!thesaveRetrieveDetails) return;
    thesaveRetrieveDetails->retrieveDetails();
    // Automatic page turning needs narration.
    if (!globalSettings::b_NarratorOn) globalSettings::b_autoPlay_ReadMode = false;
}

void main::saveData() {
    if (thesaveRetrieveDetails) thesaveRetrieveDetails->saveDetails();
}

void main::playBKMusic(bool play) {
    if (!globalSettings::b_autoPlay_ReadMode) {
        b_bkMusicPlaying = play;
        if (play && bkgrndMusic) bkgrndMusic->playAudio();
    }
    if (!play && bkgrndMusic) bkgrndMusic->stopTheSound();
}

void main::fadeOutMusic() {
    if (bkgrndMusic) bkgrndMusic->fadeOutMusic();
}

void main::setAudioForBkGround() {
    if (bkgrndMusic) bkgrndMusic->setAudioForBkGround();
}

void main::playBKMusicBabyMenu() {
    if (bkgrndMusic) bkgrndMusic->playBackGroundMusicOnBabyMenu();
}

int main::generateRandomNumber() {
    auto* stage = rt::Stage::current();
    const double r = stage ? stage->random().next() : 0.0;
    // Rounding a uniform [0, 2): 0 and 2 a quarter of the time each, 1 half of the time.
    return static_cast<int>(std::lround(r * 2));
}

void main::showdebuggerTxt(const std::string&) {}
