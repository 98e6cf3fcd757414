/*
 * Sets the volume of the mixer's current voices to 0, remembering each one, and restores those
 * still playing on release.
 */
#include "voice/otherSoundsHush.h"

#include "appbase/appPlatform.h"
#include "runtime/media/sound/sound_system.h"

void otherSoundsHush::engage() {
    // A second pass would remember 0 as each voice's volume and lose the real one.
    if (engaged_) return;
    engaged_ = true;
    if (auto* sound = appPlatform::get().sound) {
        for (const rt::VoiceInfo& voice : sound->mixer().voices()) {
            turnedDown_.emplace_back(voice.id, voice.volume);
            sound->mixer().setVolume(voice.id, 0);
        }
    }
}

void otherSoundsHush::release() {
    if (!engaged_) return;
    engaged_ = false;
    if (auto* sound = appPlatform::get().sound)
        for (auto [id, volume] : turnedDown_)
            if (sound->mixer().playing(id)) sound->mixer().setVolume(id, volume);
    turnedDown_.clear();
}
