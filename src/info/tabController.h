#pragma once
// Which page of the information panel shows: the tab pages (frame n + 2 for tab n) with their
// tab buttons and close button, and the play tips dialog (frame 2). The tabs' captions, texts
// and pictures come from the play-tips document as it was when the controller was made.
//
// Tab 1 stands in for the panel as a whole: when it is empty, tab 2 shows instead, or tab 3
// when tab 2 exists only on an iPad and this is not one. Tab buttons stand for the tabs in
// their order; a button whose tab is empty or only for an iPad elsewhere is hidden and the
// visible ones close up from the left. The ambient clouds of the menu rest while a page shows.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/playTipsDialog.h"
#include "info/tabControl.h"
#include "info/tabgButton.h"
#include "runtime/services/xml.h"

namespace rt {
class Clip;
class Event;
}  // namespace rt

class ipadInfo;

class tabController {
public:
    static constexpr int closedFrame = 1;
    static constexpr int dialogFrame = 2;

    // The owner outlives the controller (it holds it). Parses the current play-tips document.
    explicit tabController(ipadInfo& owner);
    ~tabController();
    tabController(const tabController&) = delete;
    tabController& operator=(const tabController&) = delete;

    void showTab(int tab);
    void showPlayInitDialog();
    void gotoPlayTips();
    void closePlayTips();
    void addTabs();
    void addEvents(bool enable);
    // May destroy the tapped button (a new page replaces it); nothing of it is touched after.
    void tabCallBack(gbutton& button, rt::Event& event);
    void clearTabs();
    // Back to the closed frame with the clouds playing; dispose also forgets the document.
    void destroy(bool dispose = true);

    // The element "tab" whose id is the number (empty when there is none) and its parts.
    rt::XmlElement tabWithId(int tab) const;
    static std::string partOf(const rt::XmlElement& tab, const char* part);
    static bool isIpadOnly(const rt::XmlElement& tab);
    static bool isEmpty(const rt::XmlElement& tab);

    std::unique_ptr<tabgButton> theCloseButton;
    int inumTabs = 0;
    std::optional<rt::XmlDocument> thexmlData;
    std::unique_ptr<tabControl> thetabControl;
    ipadInfo& theipadInfo;
    std::vector<std::unique_ptr<tabgButton>> lstOfTabs;
    std::shared_ptr<rt::Clip> themc;
    std::shared_ptr<rt::Clip> theclouds;
    std::unique_ptr<playTipsDialog> thePlayTipsDialog;

private:
    void layOutTabButtons();
};
