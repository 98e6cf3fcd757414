// The class-level services that the application object provides (appServices reaches them):
// sound effects, music, the settings record, the screen snapshot, the parent-menu time-out,
// opening an address and quitting.

#include "runtime/base/free_memory.h"
#include "runtime/base/log.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/system.h"
#include "appbase/appPlatform.h"
#include "shell/displayPreloadImage.h"
#include "appbase/globalSettings.h"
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
    std::weak_ptr<rt::Clip> clip = fx;
    const auto& labels = fx->labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int last = i + 1 < labels.size() ? labels[i + 1].frame - 1 : fx->totalFrames();
        fx->addFrameScript(last, [clip] {
            if (auto c = clip.lock()) c->stop();
        });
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

void main::restartParentMenuTimeout() {
    if (MommyMenuTimeout) MommyMenuTimeout->startTimer();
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
        appServices::b_bkMusicPlaying = play;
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

void main::releaseMemorySoon() {
    if (auto* stage = appPlatform::get().stage) memoryRelease.request(stage->timers());
}

namespace {
// Decoded sound kept once a book has been left: the menu's own sounds, used last, fit in it;
// the book's narration (some 25 MB) is decoded again ahead of the pages when it is opened.
constexpr std::size_t kSoundsKeptAfterABook = 4u << 20;
}  // namespace

void main::releaseSettledMemory() {
    if (bookLeftSinceRelease) {
        bookLeftSinceRelease = false;
        if (auto* sound = appPlatform::get().sound) sound->bank().trimTo(kSoundsKeptAfterABook);
        // The renderer's kept pictures of the book's shapes are of no use on the menu; the
        // menu's own are made again over its next frames.
        if (auto* renderer = appPlatform::get().renderer; renderer && renderer->shapePictures()) {
            renderer->setShapePictures(false);
            renderer->setShapePictures(true);
        }
    }
    rt::releaseFreeMemory();
}

void main::playBKMusicBabyMenu() {
    if (bkgrndMusic) bkgrndMusic->playBackGroundMusicOnBabyMenu();
}

void main::stopMusic() {
    if (bkgrndMusic) bkgrndMusic->stopTheSound();
}

rt::Status main::openAddress(std::string_view address) {
    if (auto* system = appPlatform::get().system) return system->openAddress(address);
    return appServiceProvider::openAddress(address);
}

void main::quit() {
    if (auto* system = appPlatform::get().system) return system->quit();
    appServiceProvider::quit();
}
