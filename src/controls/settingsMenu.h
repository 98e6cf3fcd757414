#pragma once
// The settings menu of the reading-mode screen ("theSettingsMenu"): an opener button and a
// panel of toggles (narration, automatic page turning, music) and the child's name box.
//
// For now it rests closed on its first frame, its opener "but_settings" on its "up" look and
// the panel's toggles on the looks of their settings ("on" or "off"); nothing takes taps.
// The opener, the toggles' switching and the name box come with the menu itself, and
// committing the child's name stores nothing yet.

#include "runtime/display/clip.h"

class settingsMenu : public rt::Clip {
public:
    explicit settingsMenu(const rt::ClipInit& init);

    // Commits the child's name typed into the name box.
    void setName() {}
    void destroy() {}

    bool isOpen = false;
    bool isAnimating = false;
};
