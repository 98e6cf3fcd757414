#include "controls/settingsMenu.h"

#include "controls/optionToggleLook.h"
#include "appbase/globalSettings.h"

settingsMenu::settingsMenu(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    stop();
    if (auto opener = child<rt::Clip>("but_settings"); opener && opener->hasLabel("up")) opener->gotoAndStop("up");
    if (auto panel = child<rt::Clip>("settings")) {
        const std::pair<const char*, bool> toggles[] = {{"narratoroption", globalSettings::b_NarratorOn},
                                                        {"autoplayoption", globalSettings::b_autoPlay_ReadMode},
                                                        {"backroundMusic", globalSettings::BG_Ground_Music_ON}};
        for (const auto& [name, on] : toggles)
            if (auto toggle = panel->child<rt::Clip>(name)) showToggleState(*toggle, on);
    }
}
