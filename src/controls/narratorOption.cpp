/*
 * Mirrors b_NarratorOn in the toggle's frame and passes each change to one handler. While
 * b_MuteAudio is set, setUp and enableEvent both return early, so requests to install or remove
 * the touch handlers have no effect.
 */
#include "controls/narratorOption.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

void narratorOption::setUp() {
    appServices::restartParentMenuTimeout();
    if (globalSettings::b_MuteAudio) {
        show("disable");
        return;
    }
    enableEvent(true);
    isDisabled = false;
    isON = globalSettings::b_NarratorOn;
    showOnOff(isON);
}

void narratorOption::enableEvent(bool enable) {
    if (globalSettings::b_MuteAudio) return;
    optionToggle::enableEvent(enable);
}

void narratorOption::clickEvent(rt::Event&) {
    appServices::restartParentMenuTimeout();
    turnOnOff(!isON);
}

void narratorOption::turnOnOff(bool state) {
    isON = state;
    showOnOff(isON);
    globalSettings::b_NarratorOn = isON;
    if (sCallbackFunc) {
        // Called through a copy, which stays alive even if the handler replaces sCallbackFunc
        // while it runs.
        changeHandler handler = sCallbackFunc;
        handler(*this);
    }
    appServices::saveData();
}
