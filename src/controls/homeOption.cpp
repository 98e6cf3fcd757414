#include "controls/homeOption.h"

#include "controls/optionToggleLook.h"
#include "appbase/globalSettings.h"

homeOption::homeOption(const rt::ClipInit& init) : rt::Clip(init), isON(globalSettings::b_showHomeButton) {
    showToggleState(*this, isON);
}
