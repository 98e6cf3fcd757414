#pragma once
// The play tips dialog: a small card on frame 2 of the information panel's clip that invites
// the parent to read the play tips. It shows the text of tab 4 of the play-tips document and
// two silent buttons, "learnMore" (opens the panel at its first tab) and "closeDialog"
// (closes the panel). The panel's tab controller shows it and owns it.

#include <memory>
#include <string>

#include "info/tabgButton.h"

namespace rt {
class Clip;
class Event;
}  // namespace rt

class tabController;

class playTipsDialog {
public:
    // The owner outlives the dialog: it destroys the dialog when it clears its tabs.
    explicit playTipsDialog(tabController& owner);
    ~playTipsDialog();
    playTipsDialog(const playTipsDialog&) = delete;
    playTipsDialog& operator=(const playTipsDialog&) = delete;

    void showDialog(const std::string& html, const std::string& learnMoreCaption, const std::string& closeCaption);
    // May destroy this dialog (the owner clears it); nothing of it is touched afterwards.
    void dialogCallBack(gbutton& button, rt::Event& event);
    void addEvents(bool enable);
    void destroy();

    std::shared_ptr<rt::Clip> themc;
    std::unique_ptr<tabgButton> theplayInitDialLearnMoveButton;
    std::unique_ptr<tabgButton> theplayInitDialCloseButton;
    tabController& theTabController;
};
