/*
 * Shows the stored home-button choice and flips and saves it on each tap; taps are enabled in the
 * constructor, before setUp picks the look.
 */
#include "controls/homeOption.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

homeOption::homeOption(const rt::ClipInit& init) : optionToggle(init) { enableEvent(true); }

void homeOption::setUp() {
    isON = globalSettings::b_showHomeButton;
    showOnOff(isON);
}

void homeOption::clickEvent(rt::Event&) {
    isON = !isON;
    showOnOff(isON);
    globalSettings::b_showHomeButton = isON;
    appServices::saveData();
}
