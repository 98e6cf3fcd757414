#pragma once
// The narration toggle of the settings menu ("narratoroption"), writing b_NarratorOn. A
// change tells its controller (the settings menu, which disables automatic page turning
// without narration) before the settings are saved, so both land in one write. Made while
// the app is muted it shows "disable" and takes no taps for its life.

#include <functional>

#include "controls/optionToggle.h"

class narratorOption : public optionToggle {
public:
    using changeHandler = std::function<void(narratorOption&)>;

    explicit narratorOption(const rt::ClipInit& init) : optionToggle(init) {}

    void enableEvent(bool enable) override;
    void clickEvent(rt::Event& event) override;
    // Shows and writes the state, tells the controller, saves.
    void turnOnOff(bool state = true);
    void setController(changeHandler handler) { sCallbackFunc = std::move(handler); }

    bool isDisabled = false;
    changeHandler sCallbackFunc;

protected:
    void setUp() override;
};
