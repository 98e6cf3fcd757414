#include "controls/autoPlayOption.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

void autoPlayOption::setUp() {
    appServices::restartParentMenuTimeout();
    if (globalSettings::b_MuteAudio) {
        show("disable");
        return;
    }
    isDisabled = !globalSettings::b_NarratorOn;
    if (isDisabled) {
        show("disable");
        return;
    }
    enableEvent(true);
    isON = globalSettings::b_autoPlay_ReadMode;
    showOnOff(isON);
}

void autoPlayOption::enableEvent(bool enable) {
    if (globalSettings::b_MuteAudio) return;
    optionToggle::enableEvent(enable);
}

void autoPlayOption::clickEvent(rt::Event&) {
    isON = !isON;
    showOnOff(isON);
    globalSettings::b_autoPlay_ReadMode = isON;
    appServices::saveData();
    appServices::restartParentMenuTimeout();
}

void autoPlayOption::disable(bool flag) {
    // Made while muted, the toggle stays disabled and leaves the setting as it is: the
    // narration toggle beside it is disabled too, and says nothing about the choice.
    if (globalSettings::b_MuteAudio) return;
    isDisabled = flag;
    if (flag) {
        enableEvent(false);
        show("disable");
        globalSettings::b_autoPlay_ReadMode = false;
    } else {
        enableEvent(true);
        isON = globalSettings::b_autoPlay_ReadMode;
        showOnOff(isON);
    }
}
