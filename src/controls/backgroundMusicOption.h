#pragma once
// The background music toggle of the settings menu ("backroundMusic"), writing
// BG_Ground_Music_ON. Made while the app is muted it shows "disable" and takes no taps for
// its life.

#include "controls/optionToggle.h"

class backgroundMusicOption : public optionToggle {
public:
    explicit backgroundMusicOption(const rt::ClipInit& init) : optionToggle(init) {}

    void enableEvent(bool enable) override;
    void clickEvent(rt::Event& event) override;

protected:
    void setUp() override;
};
