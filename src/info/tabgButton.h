#pragma once
// The button of the information panel's tabs and of the play tips dialog: a touch button
// over an authored clip that is silent unless asked to keep its click, stands for one tab
// number, and once hidden cannot be enabled again by enabling all buttons at once.

#include <memory>
#include <string>

#include "controls/gbutton.h"

namespace rt {
class Clip;
}

class tabgButton {
public:
    // The clip rests on its first frame; the button takes no touches until addTheEvents.
    explicit tabgButton(std::shared_ptr<rt::Clip> clip, bool keepSound = false);
    ~tabgButton();
    tabgButton(const tabgButton&) = delete;
    tabgButton& operator=(const tabgButton&) = delete;

    void setController(gbutton::clickHandler handler);
    template <class T>
    void setController(T* controller, void (T::*handler)(gbutton&, rt::Event&) = &T::buttonCallBack) {
        setController([controller, handler](gbutton& b, rt::Event& e) { (controller->*handler)(b, e); });
    }
    void setText(std::string caption);
    // Passed on to the button only while it is enabled (shown).
    void addTheEvents(bool enable = true);
    void setVisible(bool visible);
    void destroy();

    // This wrapper's button, for a handler that receives the button itself.
    bool owns(const gbutton& button) const { return gbut && gbut.get() == &button; }
    std::shared_ptr<rt::Clip> clip() const;

    std::unique_ptr<gbutton> gbut;
    // The tab number the button stands for.
    std::string id;
    bool isEnabled = true;
};
