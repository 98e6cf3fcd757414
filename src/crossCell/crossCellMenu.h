#pragma once
// The cross-sell area of the parent menu ("thewebComponent"): a thumbnail advertising
// another app of the maker (frame 1), its large picture full screen with a back and a web
// button (frame 2), or the maker's logo when no advertisement is offered (frame 3). Each
// building of the menu shows the next advertisement in turn; the position is kept in the
// settings record (adRandomNumber). The web button opens the advertisement's link in the
// web view panel "webController" behind the parental gate; the same door serves links of
// the information panel (showWebLink).
//
// The shell hands the area its services once the menu screen is entered (setup) and ends
// it with destroy() when it leaves the menu; the area is built in setup. The updater and
// the alert manager belong to the shell, which clears them here by destroy(); the
// information panel is held weakly.

#include <array>
#include <memory>
#include <string>

#include "crossCell/updater/updatingCrossSells.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class adAssets;
class alertManager;
class gbutton;
class webLinkOwner;
class webViewPanel;

namespace rt {
class Event;
}

class crossCellMenu : public rt::Clip, public crossSellScreen {
public:
    explicit crossCellMenu(const rt::ClipInit& init);
    ~crossCellMenu() override;

    struct shellParts {
        updatingCrossSells* updater = nullptr;
        alertManager* alerts = nullptr;
        std::weak_ptr<webLinkOwner> informationPanel;
    };
    // Takes the shell's services and builds the area (once).
    void setup(shellParts parts);

    // The updater's reports on the pictures of idAd.
    void adAssetsLoaded() override;
    void problemLoading() override;

    // Makes the buttons of the current frame afresh and arms (true) or disarms them.
    void addEvents(bool arm);
    void buttonCallBack(gbutton& button, rt::Event& event);
    void clickedAd();
    void clickedback();
    void clickedweb();
    // A link of the information panel: the web view, behind the gate; the panel is hidden
    // while the page shows and told (linkDone) when the web view closes.
    void showWebLink(const std::string& link, std::weak_ptr<webLinkOwner> owner = {});
    // The information panel, the border overlay and, when launched from the companion app,
    // the return-to-shelf button.
    void showBorderAndButtons(bool show = true);
    // The cover closed (true) or opened.
    void OpenClose(bool closed);
    void destroy();

    // The web view's page when no advertisement is chosen (the maker's default page once
    // the large view has shown).
    static inline std::string theWebLink;

    static constexpr int thumbnailFrame = 1;
    static constexpr int largeFrame = 2;
    static constexpr int noAdvertisementFrame = 3;
    // The back button's fixed height in the large view, in design units.
    static constexpr double backButtonHeight = 33;

    std::shared_ptr<adAssets> idAd;
    // Thumbnail box width and height, large-picture box width and height.
    std::array<double, 4> lstpreSizes{};
    std::unique_ptr<gbutton> but_addg, back_buttong, webButton_but;
    std::shared_ptr<webViewPanel> webController() const;

private:
    void build();
    // Advances the stored rotation over `count` offered advertisements; the new position.
    int nextPosition(std::size_t count);
    void askForPictures();
    void showPictures();
    void scaleAdForAndroid(const std::shared_ptr<rt::Clip>& holder, int boxIndex, bool fillScreen);
    void remakeButton(std::unique_ptr<gbutton>& button, const char* childName, bool onlyIfVisible);
    std::shared_ptr<rt::Clip> loaderOf(const char* holderName) const;
    std::shared_ptr<rt::DisplayObject> shellChild(const char* name) const;

    shellParts parts_;
    bool built_ = false;
    bool destroyed_ = false;
    // The display step after the pictures arrived, on the next displayed frame.
    rt::FrameListenerHandle showStep_;
};
