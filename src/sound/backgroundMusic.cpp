#include "sound/backgroundMusic.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/pageTurner.h"
#include "runtime/display/stage.h"

backgroundMusic::backgroundMusic() : lstSounds{"game1bkMusic", "game2bkMusic"} {}

void backgroundMusic::setAudioForBkGround() {
    if (globalSettings::bookToPlay == "game1") icurrentSound = 0;
    else if (globalSettings::bookToPlay == "game2") icurrentSound = 1;
}

void backgroundMusic::playAudio() {
    setAudioForBkGround();
    playSound();
}

void backgroundMusic::playBackGroundMusicOnBabyMenu() {
    if (globalSettings::BG_Ground_Music_ON && globalSettings::bookToPlay == "menu") playSound();
}

void backgroundMusic::playSound() {
    // Dropped, not queued: the page after the turn starts its own music.
    if (pageTurner::isthePageAnimating) return;
    stopTheSound();
    myTransform = 1;
    thePlayingTrack = appServices::playSound(selectedTrack(), repeats, [this] { soundCompleted(); });
    started_ = true;
}

void backgroundMusic::soundCompleted() {
    thePlayingTrack.release();
    stopTheSound();
    playSound();
}

void backgroundMusic::stopTheSound() {
    myTween.stop();
    thePlayingTrack.stop();
}

void backgroundMusic::fadeOutMusic() {
    myTween.stop();
    if (!globalSettings::BG_Ground_Music_ON || globalSettings::b_MuteAudio || !started_) return;
    auto* stage = appPlatform::get().stage;
    if (!stage) return;
    // The fade always begins at full volume.
    changeVolume(1);
    myTween = rt::TweenHandle::start(stage->tweens(), 1, 0, fadeMs, [this](double v) { changeVolume(v); });
}

void backgroundMusic::changeVolume(double volume) {
    myTransform = volume;
    thePlayingTrack.setVolume(static_cast<float>(volume));
    if (volume > fadeStopVolume) return;
    // The application object records that the music is off and stops it; the player stops
    // itself too, so a fade ends the same way without one.
    appServices::playBKMusic(false);
    stopTheSound();
}

void backgroundMusic::cleartimer() { myTween.stop(); }
