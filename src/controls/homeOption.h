#pragma once
// The home-control toggle of the book-choice screen ("thehomeButton"), writing and saving
// b_showHomeButton. The mute does not affect it.

#include "controls/optionToggle.h"

class homeOption : public optionToggle {
public:
    explicit homeOption(const rt::ClipInit& init);

    void clickEvent(rt::Event& event) override;

protected:
    void setUp() override;
};
