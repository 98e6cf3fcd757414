#pragma once
// The sound toggle of the book-choice screen ("theMuteButton"); "on" means sound on. It
// sets the app's one output volume (1 or 0) and b_MuteAudio, and is not saved: every start
// is unmuted.

#include "controls/optionToggle.h"

class muteOption : public optionToggle {
public:
    explicit muteOption(const rt::ClipInit& init);

    void clickEvent(rt::Event& event) override;

protected:
    void setUp() override;

private:
    void showAndSetVolume();
};
