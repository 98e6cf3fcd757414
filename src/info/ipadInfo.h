#pragma once
// The information panel of the parent menu: tabs of play tips for parents and device advice,
// opened and closed with the menu's "info" button, and the play tips dialog offered at the
// first start of the app.
//
// The panel's clip (the "playtips" asset of the panel's package) takes the place of the
// placeholder "mcSwapTabs" and rests on its closed frame. The information button arms 500 ms
// after set-up, so that the tap that brought the parent to the menu cannot open it. At the
// first start a phone shows the dialog at once; an iPad shows tab 1 when the button is first
// tapped and the dialog when the panel next closes. Links tapped in a tab open through the
// cross-sell screen's web view, which hides the panel while its page shows and gives it back
// with linkDone.

#include <memory>
#include <string>

#include "controls/gbutton.h"
#include "crossCell/webLinkOwner.h"
#include "info/tabController.h"
#include "runtime/base/timer_handle.h"

namespace rt {
class Clip;
class Container;
class DisplayObject;
class Event;
}  // namespace rt

class crossCellMenu;

class ipadInfo : public webLinkOwner, public std::enable_shared_from_this<ipadInfo> {
public:
    static constexpr double armingDelayMs = 500;

    // The panel's clip (may be none, when the package did not load) and the shell's display.
    ipadInfo(std::shared_ptr<rt::Clip> panel, std::weak_ptr<rt::Container> shell);
    ~ipadInfo() override;
    ipadInfo(const ipadInfo&) = delete;
    ipadInfo& operator=(const ipadInfo&) = delete;

    // Puts the panel on the shell's display in the place of the placeholder, fitted.
    void addToDisplay(const std::shared_ptr<rt::DisplayObject>& placeholder = nullptr);
    void setcrossCellMenu(std::weak_ptr<crossCellMenu> menu) { thecrossCellMenu = std::move(menu); }
    // The tab controller, the information button and the first-start rule.
    void setup();
    void buttonCallBack(gbutton& button, rt::Event& event);
    // Opens the panel at tab 1, or closes it (then shows the dialog if it is still owed).
    void showDialog();
    void setVisible(bool visible) override;
    // Opens a link of a tab's text through the cross-sell screen.
    void showWebLink(const std::string& link);
    // The web view closed: the panel shows again.
    void linkDone() override;
    // Gives the placeholder its place back and takes the panel off the display.
    void removeFromDisplay();
    // Cancels the arming; with remove, also ends the tabs and the button and leaves the display.
    void destroy(bool = false, bool remove = true);

    std::unique_ptr<gbutton> infoButton;
    bool isOpen = false;
    std::weak_ptr<crossCellMenu> thecrossCellMenu;
    rt::TimerHandle itimerInterval;
    bool b_showParentTipsWhenclose = false;
    std::weak_ptr<rt::Container> mcMain;
    std::shared_ptr<rt::Clip> themc;
    std::unique_ptr<tabController> thetabController;
    std::weak_ptr<rt::DisplayObject> swapChild;
};
