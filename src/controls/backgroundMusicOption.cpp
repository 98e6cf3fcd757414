/*
 * Loads the music setting into the toggle at set-up; each tap flips it, writes it back, saves at
 * once and restarts the parent menu's timeout.
 */
#include "controls/backgroundMusicOption.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

void backgroundMusicOption::setUp() {
    appServices::restartParentMenuTimeout();
    if (globalSettings::b_MuteAudio) {
        show("disable");
        return;
    }
    enableEvent(true);
    isON = globalSettings::BG_Ground_Music_ON;
    showOnOff(isON);
}

void backgroundMusicOption::enableEvent(bool enable) {
    // Even enableEvent(true) is ignored while muted, so the "disable" look stays truthful.
    if (globalSettings::b_MuteAudio) return;
    optionToggle::enableEvent(enable);
}

void backgroundMusicOption::clickEvent(rt::Event&) {
    isON = !isON;
    showOnOff(isON);
    globalSettings::BG_Ground_Music_ON = isON;
    appServices::saveData();
    appServices::restartParentMenuTimeout();
}
