#include "sound/backgroundMusic.h"

#include "runtime/base/log.h"
#include "appbase/globalSettings.h"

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

void backgroundMusic::playSound() { rt::log("background music: " + lstSounds[icurrentSound] + " is not played yet"); }

void backgroundMusic::stopTheSound() {}
void backgroundMusic::fadeOutMusic() {}
void backgroundMusic::cleartimer() {}
void backgroundMusic::destroy() { stopTheSound(); }
