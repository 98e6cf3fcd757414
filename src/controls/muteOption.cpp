#include "controls/muteOption.h"

#include "controls/optionToggleLook.h"
#include "appbase/globalSettings.h"

muteOption::muteOption(const rt::ClipInit& init) : rt::Clip(init), isON(!globalSettings::b_MuteAudio) {
    showToggleState(*this, isON);
}
