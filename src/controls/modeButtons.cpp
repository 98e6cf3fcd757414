/*
 * Keeps a pair of buttons exclusive by telling each which one is selected. The constructor gives
 * each child found its mode and a plain pointer back to the pair; a press then runs from clicked
 * to optionSelected, which stores the mode and calls setOn on them all again. The pair's destroy()
 * clears those pointers, as a button may outlive it.
 */
#include "controls/modeButtons.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/display/touch.h"

modeButtons::modeButtons(const rt::ClipInit& init) : rt::Clip(init) {
    stop();
    const std::pair<const char*, const char*> buttons[] = {{"readBut", "ReadToMe"}, {"playBut", "PlayToMe"}};
    for (const auto& [name, mode] : buttons) {
        if (auto button = child<ModeButton>(name)) {
            button->settheMode(mode);
            button->setModeButtons(this);
            lstOptions.push_back(button);
        }
    }
    ilen = static_cast<int>(lstOptions.size());
    // Any MODE other than "ReadToMe" selects play-to-me; MODE itself is left unchanged until a
    // press.
    const std::string selected = globalSettings::MODE == "ReadToMe" ? "ReadToMe" : "PlayToMe";
    const ModeButton* current = nullptr;
    for (auto& button : lstOptions)
        if (button->theMode == selected) current = button.get();
    for (auto& button : lstOptions) button->setOn(current);
}

modeButtons::~modeButtons() { destroy(); }

void modeButtons::optionSelected(ModeButton& button) {
    globalSettings::MODE = button.theMode;
    for (auto& option : lstOptions) option->setOn(&button);
}

void modeButtons::destroy() {
    for (auto& option : lstOptions) option->destroy();
    lstOptions.clear();
}

ModeButton::ModeButton(const rt::ClipInit& init) : rt::Clip(init) {
    stop();
    setTouchChildren(false);
}

ModeButton::~ModeButton() { listenForPress(false); }

void ModeButton::setOn(const ModeButton* selected) {
    const bool isSelected = selected == this;
    look(isSelected);
    listenForPress(!isSelected);
}

void ModeButton::clicked(rt::Event&) {
    appServices::playSfx("button");
    if (theModeButtons) theModeButtons->optionSelected(*this);
}

void ModeButton::destroy() {
    listenForPress(false);
    theModeButtons = nullptr;
}

void ModeButton::look(bool selected) {
    const char* label = selected ? "on" : "off";
    if (!hasLabel(label)) label = selected ? "down" : "up";
    if (hasLabel(label)) gotoAndStop(label);
}

void ModeButton::listenForPress(bool on) {
    // Removing the old listener first keeps repeated setOn calls from stacking them, which would
    // play the sound several times per press. An id of 0 means none.
    if (pressListener_ != 0) removeEventListener(pressListener_);
    pressListener_ = 0;
    if (on) pressListener_ = addEventListener(rt::touch::press, [this](rt::Event& e) { clicked(e); });
}
