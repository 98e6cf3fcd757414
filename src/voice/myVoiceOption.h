#pragma once
// The "My voice" switch of the reading-mode screen ("myVoiceSwitch"): on, the pages that
// have a recording are read in the parent's voice. It shows and sets the store's switch;
// its art "art" shows "on" or "off" with it.

#include "controls/optionToggle.h"

class myVoiceOption : public optionToggle {
public:
    using optionToggle::optionToggle;
    void clickEvent(rt::Event& event) override;

protected:
    void setUp() override;

private:
    void showState();
};
