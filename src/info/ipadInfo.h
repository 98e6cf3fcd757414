#pragma once
// The information panel of the parent menu: tabs of play tips for parents and device
// advice, opened with the menu's "info" button.
//
// For now the panel only takes its place on the menu: its clip (the "playtips" asset of the
// panel's package) goes where the placeholder "mcSwapTabs" stood, resting on its closed
// frame, and leaves again when the panel goes; the information button "info" rests on its
// "up" look and opens nothing. The button's touches, the tabs, the play tips dialog and the
// first-start rule come with the panel itself.

#include <memory>
#include <string>

#include "crossCell/webLinkOwner.h"

namespace rt {
class Clip;
class Container;
class DisplayObject;
}  // namespace rt

class crossCellMenu;

class ipadInfo : public webLinkOwner, public std::enable_shared_from_this<ipadInfo> {
public:
    // The panel's clip (may be none, when the package did not load) and the shell's display.
    ipadInfo(std::shared_ptr<rt::Clip> panel, std::weak_ptr<rt::Container> shell);
    ~ipadInfo() override;
    ipadInfo(const ipadInfo&) = delete;
    ipadInfo& operator=(const ipadInfo&) = delete;

    // Puts the panel on the shell's display in the place of the placeholder.
    void addToDisplay(const std::shared_ptr<rt::DisplayObject>& placeholder = nullptr);
    void setcrossCellMenu(std::weak_ptr<crossCellMenu> menu) { thecrossCellMenu = std::move(menu); }
    void setup();
    void setVisible(bool visible) override;
    // Opens a link of a tab's text through the cross-sell screen.
    void showWebLink(const std::string& link);
    // The web view closed: the panel shows again.
    void linkDone() override;
    // Gives the placeholder its place back and takes the panel off the display.
    void removeFromDisplay();
    void destroy(bool = false, bool remove = true);

    bool isOpen = false;
    std::weak_ptr<crossCellMenu> thecrossCellMenu;
    std::shared_ptr<rt::Clip> themc;
    std::weak_ptr<rt::Container> mcMain;
    std::weak_ptr<rt::DisplayObject> swapChild;
};
