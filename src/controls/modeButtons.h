#pragma once
// The reading-mode pair: two radio buttons, read-to-me ("readBut") and play-to-me
// ("playBut"), that set MODE the moment one is pressed (not on release). The selected one
// shows "on" and takes no presses, the other "off" and takes them; a clip authored with
// "up" and "down" instead shows "down" when selected. The mode is not saved here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/clip.h"

class ModeButton;

class modeButtons : public rt::Clip {
public:
    explicit modeButtons(const rt::ClipInit& init);
    ~modeButtons() override;

    // Writes the button's mode into MODE and updates both buttons.
    void optionSelected(ModeButton& button);
    void destroy();

    // Read-to-me first.
    std::vector<std::shared_ptr<ModeButton>> lstOptions;
    int ilen = 2;
};

class ModeButton : public rt::Clip {
public:
    explicit ModeButton(const rt::ClipInit& init);
    ~ModeButton() override;

    // The pair it belongs to; its owner clears it (destroy) before it goes.
    void setModeButtons(modeButtons* pair) { theModeButtons = pair; }
    void settheMode(std::string mode) { theMode = std::move(mode); }
    // "on" without press handling if this is the selected one, else "off" taking presses.
    void setOn(const ModeButton* selected);
    // A press: the click sound, then the pair selects this one.
    void clicked(rt::Event& event);
    void destroy();

    modeButtons* theModeButtons = nullptr;
    std::string theMode;

private:
    void look(bool selected);
    void listenForPress(bool on);

    rt::ListenerId pressListener_ = 0;
};
