/*
 * Keeps the master volume, the shown frame and b_MuteAudio in step with isON, where the setting is
 * the inverse of the toggle. Both the delayed set-up and each release restart the parent menu's
 * timeout.
 */
#include "controls/muteOption.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/media/sound/sound_system.h"

// setUp installs no handlers here, so they go in at construction.
muteOption::muteOption(const rt::ClipInit& init) : optionToggle(init) { enableEvent(true); }

void muteOption::setUp() {
    appServices::restartParentMenuTimeout();
    isON = !globalSettings::b_MuteAudio;
    showAndSetVolume();
}

void muteOption::clickEvent(rt::Event&) {
    isON = !isON;
    showAndSetVolume();
    globalSettings::b_MuteAudio = !isON;
    appServices::restartParentMenuTimeout();
}

void muteOption::showAndSetVolume() {
    if (auto* sound = appPlatform::get().sound) sound->mixer().setMasterVolume(isON ? 1.0f : 0.0f);
    showOnOff(isON);
}
