#pragma once
// The automatic page turning toggle of the settings menu ("autoplayoption"), writing
// b_autoPlay_ReadMode. It can be chosen only while narration is on: disabled it shows
// "disable", takes no taps and turns automatic page turning off. Made while the app is
// muted it shows "disable" and takes no taps for its life.

#include "controls/optionToggle.h"

class autoPlayOption : public optionToggle {
public:
    explicit autoPlayOption(const rt::ClipInit& init) : optionToggle(init) {}

    void enableEvent(bool enable) override;
    void clickEvent(rt::Event& event) override;
    // true: disabled, automatic page turning off (saved with the next write of the
    // settings); false: takes taps again and shows the setting.
    void disable(bool flag);

    bool isDisabled = false;

protected:
    void setUp() override;
};
