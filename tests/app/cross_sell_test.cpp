// The cross-sell area of the parent menu on the real content: the advertisements in turn
// over menu builds and restarts, the thumbnail, large and logo views with their buttons,
// the snapshot, and the web view panel behind the gate (with a stand-in web view): the
// maker's sites stay, other sites and store pages leave the app, the history buttons, a
// load error, the cover, and links of the information panel.

#include <thread>

#include "../media/golden.h"
#include "cross_sell_road.h"
#include "runtime/services/recording_alert.h"

namespace app::test {
namespace {

using gs = globalSettings;
using namespace std::chrono_literals;

class CrossSell : public CrossSellRoad {};

TEST_F(CrossSell, TheAdvertisementsTakeTurnsOverMenuBuildsAndRestarts) {
    launch();
    EXPECT_EQ(shownAd(), "init_ad1");
    rebuild();
    settle();
    EXPECT_EQ(shownAd(), "init_ad2");
    // Position 1 stored: this building shows the third, the next the first again.
    ASSERT_EQ(gs::adRandomNumber, 1);
    rebuild();
    settle();
    EXPECT_EQ(shownAd(), "init_ad3");
    rebuild();
    settle();
    EXPECT_EQ(shownAd(), "init_ad1");
    // The position outlives a restart on the same data folder.
    launch();
    EXPECT_EQ(shownAd(), "init_ad2");
    // A stored position beyond the advertisements offered now restarts the turn.
    gs::adRandomNumber = 7;
    rebuild();
    settle();
    EXPECT_EQ(shownAd(), "init_ad1");
    EXPECT_EQ(gs::adRandomNumber, 0);
}

TEST_F(CrossSell, TheSnapshotStaysUntilThePicturesShow) {
    launch();
    rebuild();
    // The menu is built; the pictures go in and show on the next displayed frame.
    ASSERT_TRUE(main::thedisplayPreloadImage->shown());
    settle();
    auto small = std::dynamic_pointer_cast<rt::Clip>(inArea("smallAd"));
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->visible());
    EXPECT_TRUE(area()->idAd->imageSmallAdAsset && area()->idAd->imageSmallAdAsset->parent());
    // Centred across the display and inside it.
    const rt::Rect box = small->bounds(run->stage().root().get());
    EXPECT_NEAR(box.x + box.width / 2, 240, 2);
    EXPECT_GT(box.y, 400);
    EXPECT_LE(box.y + box.height, 800);
}

TEST_F(CrossSell, TheThumbnailOpensTheLargePictureAndBackReturns) {
    launch();
    ASSERT_TRUE(infoPanelShown() && borderShown());
    openLarge();
    EXPECT_TRUE(inArea("largeAd")->visible());
    EXPECT_FALSE(inArea("smallAd")->visible());
    EXPECT_FALSE(infoPanelShown());
    EXPECT_FALSE(borderShown());
    // The large picture fills the display.
    const rt::Rect large = inArea("largeAd")->bounds(run->stage().root().get());
    EXPECT_NEAR(large.width, 480, 2);
    EXPECT_NEAR(large.height, 800, 2);
    ASSERT_TRUE(area()->back_buttong && area()->webButton_but);
    EXPECT_TRUE(area()->back_buttong->handlersInstalled());
    EXPECT_TRUE(area()->webButton_but->handlersInstalled());

    tapOn(inArea("back_but"));
    EXPECT_EQ(area()->currentFrame(), crossCellMenu::thumbnailFrame);
    EXPECT_TRUE(inArea("smallAd")->visible());
    EXPECT_FALSE(inArea("largeAd")->visible());
    EXPECT_TRUE(infoPanelShown() && borderShown());
    // Launched normally, the return-to-shelf button stays hidden.
    EXPECT_FALSE(run->child("but_retShelf")->visible());
    ASSERT_TRUE(area()->but_addg);
    EXPECT_TRUE(area()->but_addg->handlersInstalled());
}

TEST_F(CrossSell, WithoutAdvertisementsTheLogoShowsAndNothingReacts) {
    launch();
    for (auto& ad : main::theupdatingCrossSells->adsLoaded) ad->downloadCount = 0;
    rebuild();
    // Nothing to wait for: the snapshot went as the menu was built.
    EXPECT_FALSE(main::thedisplayPreloadImage->shown());
    EXPECT_EQ(area()->currentFrame(), crossCellMenu::noAdvertisementFrame);
    EXPECT_TRUE(inArea("logo") && inArea("logo")->visible());
    EXPECT_EQ(shownAd(), "(none)");
    for (auto* button : {&area()->but_addg, &area()->back_buttong, &area()->webButton_but})
        EXPECT_TRUE(!*button || !(*button)->handlersInstalled());
    tapOn(inArea("logo"));
    EXPECT_EQ(area()->currentFrame(), crossCellMenu::noAdvertisementFrame);
}

TEST_F(CrossSell, APictureThatFailsMovesOnToTheNextAdvertisement) {
    launch();
    rebuild();
    // While its pictures are still on their way.
    ASSERT_EQ(shownAd(), "init_ad2");
    // Two are left: the turn moves on from position 1 over two, which starts it again.
    area()->problemLoading();
    EXPECT_EQ(shownAd(), "init_ad1");
    EXPECT_EQ(gs::adRandomNumber, 0);
    const auto shown = [&] {
        auto& ad = *area()->idAd;
        return ad.imageSmallAdAsset && ad.imageSmallAdAsset->parent() && ad.imageLargeAdAsset &&
               ad.imageLargeAdAsset->parent();
    };
    EXPECT_TRUE(run->advanceUntil(shown, 2000));
}

TEST_F(CrossSell, TheWebButtonOpensThePageOnlyAfterTheGate) {
    struct Case {
        const char* what;
        bool right;
    };
    for (const Case c : {Case{"a wrong answer closes the panel", false}, Case{"the right one shows the page", true}}) {
        SCOPED_TRACE(c.what);
        launch();
        openLarge();
        tapOn(inArea("webButton"));
        ASSERT_TRUE(gate());
        // On the menu screen, above the area.
        EXPECT_EQ(gate()->parent(), &run->app());
        EXPECT_GT(run->app().childIndex(gate().get()), run->app().childIndex(area().get()));
        // Made, listened to and off screen while the gate is up; the web button is disarmed.
        ASSERT_TRUE(view());
        EXPECT_TRUE(view()->listening());
        EXPECT_FALSE(view()->shown());
        EXPECT_FALSE(panel()->visible());
        EXPECT_FALSE(area()->webButton_but->handlersInstalled());
        EXPECT_TRUE(fakes->web->loads.empty());
        // A second request while the gate is up opens no second gate.
        const auto first = gate();
        area()->clickedweb();
        EXPECT_EQ(gate(), first);

        answerGate(c.right);
        EXPECT_FALSE(gate());
        EXPECT_FALSE(first->parent());
        if (c.right) {
            ASSERT_TRUE(view());
            EXPECT_EQ(fakes->web->loads, std::vector<std::string>{area()->idAd->theURL});
            EXPECT_TRUE(view()->shown());
            EXPECT_TRUE(panel()->visible());
            // The page over the display above the strip of its buttons.
            const rt::Rect strip = panel()->childByName("webBorder")->bounds(run->stage().root().get());
            EXPECT_EQ(view()->viewport().width, 480);
            EXPECT_NEAR(view()->viewport().height, 800 - strip.height, 1);
            EXPECT_NEAR(strip.y + strip.height, 800, 1);
            EXPECT_FALSE(area()->webButton_but->handlersInstalled());
            EXPECT_TRUE(area()->back_buttong->handlersInstalled());
        } else {
            EXPECT_FALSE(view());
            EXPECT_TRUE(fakes->web->loads.empty());
            EXPECT_FALSE(panel()->visible());
            EXPECT_TRUE(area()->webButton_but->handlersInstalled());
        }
    }
}

TEST_F(CrossSell, TheWebViewKeepsTheChildOnTheMakersSites) {
    launch();
    openPage();
    ASSERT_TRUE(view());
    auto& system = run->host().system();
    EXPECT_TRUE(view()->follow("https://shop.pellowin.example/toys"));
    EXPECT_TRUE(view()->follow("https://www.pellowin-family.example/about"));
    EXPECT_TRUE(system.opened().empty());
    // Another site: it goes to the system browser, and the app quits half a second later.
    EXPECT_TRUE(view()->follow("https://pellowin.example.attacker.example/"));
    EXPECT_EQ(system.opened(), std::vector<std::string>{"https://pellowin.example.attacker.example/"});
    run->advance(webViewPanel::quitDelayMs - 50);
    EXPECT_EQ(system.quitCount(), 0);
    run->advance(100);
    EXPECT_EQ(system.quitCount(), 1);
}

TEST_F(CrossSell, StorePagesOpenInTheStoreApps) {
    struct Case {
        const char* link;
        bool marketHandled;
        const char* opened;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.pellowin.farm", true,
         "market://details?id=com.pellowin.farm"},
        {"http://www.amazon.com/Pellowin-Farm/dp/B00FARM123/ref=x", true, "amzn://apps/android?asin=B00FARM123"},
        // Without the store app, the store's own page in the browser.
        {"https://play.google.com/store/apps/details?id=com.pellowin.farm", false,
         "https://play.google.com/store/apps/details?id=com.pellowin.farm"},
        // No package named: the page as it is.
        {"https://play.google.com/store/apps/developer", true, "https://play.google.com/store/apps/developer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + (c.marketHandled ? "" : " (no store app)"));
        launch();
        if (!c.marketHandled) run->host().system().setUnhandledSchemes({"market", "amzn"});
        openPage();
        ASSERT_TRUE(view());
        EXPECT_FALSE(view()->follow(c.link));
        EXPECT_EQ(run->host().system().opened(), std::vector<std::string>{c.opened});
        run->advance(webViewPanel::quitDelayMs + 50);
        EXPECT_EQ(run->host().system().quitCount(), 1);
    }
}

TEST_F(CrossSell, BackAndForwardFollowTheHistoryAndBackOnTheFirstPageCloses) {
    launch();
    openPage();
    ASSERT_TRUE(view());
    auto forward = std::dynamic_pointer_cast<rt::Clip>(panel()->childByName("buttonForward"));
    auto back = panel()->childByName("buttonBack");
    EXPECT_EQ(forward->currentLabel(), "disable");
    ASSERT_TRUE(view()->follow("https://www.pellowin.example/apps/farm-friends"));
    EXPECT_EQ(forward->currentLabel(), "disable");

    tapOn(back);
    frame();
    EXPECT_EQ(fakes->web->backs, 1);
    EXPECT_EQ(view()->currentAddress(), "http://www.pellowin.example/apps/bedtime-stories");
    EXPECT_EQ(forward->currentLabel(), "up");
    tapOn(forward);
    frame();
    EXPECT_EQ(fakes->web->forwards, 1);
    EXPECT_EQ(view()->currentAddress(), "https://www.pellowin.example/apps/farm-friends");
    EXPECT_EQ(forward->currentLabel(), "disable");
    // A disabled forward takes no tap.
    tapOn(forward);
    EXPECT_EQ(fakes->web->forwards, 1);

    tapOn(back);
    frame();
    ASSERT_TRUE(view());
    tapOn(back);
    EXPECT_FALSE(view());
    EXPECT_FALSE(panel()->visible());
    EXPECT_EQ(area()->currentFrame(), crossCellMenu::largeFrame);
    EXPECT_TRUE(area()->webButton_but->handlersInstalled());
    EXPECT_TRUE(run->host().system().opened().empty());
}

TEST_F(CrossSell, ALoadErrorWithTheAddressUnreachableRaisesTheAlert) {
    launch();
    openPage();
    ASSERT_TRUE(view());
    // A port nothing listens on: the probe finds it unreachable.
    ASSERT_TRUE(view()->follow("http://127.0.0.1:1/"));
    view()->failLoad("connection refused");
    for (int i = 0; i < 500 && !logged("disconnected"); ++i) {
        frame();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(logged("disconnected"));
    // The host's dialog, with its OK.
    rt::RecordingAlert& dialog = run->host().alert();
    ASSERT_TRUE(dialog.onShow());
    EXPECT_EQ(dialog.onShow()->title, "Internet Unreachable");
    ASSERT_TRUE(dialog.answer(0));
    run->advance(100);
    EXPECT_FALSE(view());
    EXPECT_FALSE(panel()->visible());
    EXPECT_TRUE(area()->webButton_but->handlersInstalled());
}

TEST_F(CrossSell, TheCoverClosingClosesThePageAndDisarmsTheButtons) {
    launch();
    openPage();
    ASSERT_TRUE(view());
    main::myAlert->showProblemConnecting();
    ASSERT_TRUE(run->host().alert().onShow());
    run->app().checkTheTouchPointMenu(true);
    EXPECT_FALSE(view());
    EXPECT_FALSE(panel()->visible());
    EXPECT_FALSE(main::myAlert->b_isAlertOn);
    EXPECT_FALSE(run->host().alert().onShow());
    EXPECT_FALSE(area()->back_buttong->handlersInstalled());
    EXPECT_FALSE(area()->webButton_but->handlersInstalled());
    run->app().checkTheTouchPointMenu(false);
    EXPECT_TRUE(area()->back_buttong->handlersInstalled());
    EXPECT_TRUE(area()->webButton_but->handlersInstalled());
}

TEST_F(CrossSell, AnInformationPanelLinkShowsAfterTheGateAndGivesThePanelBack) {
    launch();
    auto info = run->app().msgGestureDiag;
    ASSERT_TRUE(info);
    info->showWebLink("https://www.pellowin.example/tips");
    ASSERT_TRUE(gate());
    EXPECT_TRUE(infoPanelShown());
    answerGate(true);
    EXPECT_EQ(fakes->web->loads, std::vector<std::string>{"https://www.pellowin.example/tips"});
    EXPECT_FALSE(infoPanelShown());
    EXPECT_FALSE(borderShown());
    // Back on the first page: the panel closes, the information panel and border return.
    tapOn(panel()->childByName("buttonBack"));
    EXPECT_FALSE(view());
    EXPECT_TRUE(infoPanelShown());
    EXPECT_TRUE(borderShown());
    EXPECT_EQ(area()->currentFrame(), crossCellMenu::thumbnailFrame);
}

TEST_F(CrossSell, GoldenViews) {
    for (auto [width, height] : {std::pair{480, 800}, std::pair{1536, 2048}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        launch(width, height);
        run->advance(1000);
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/crosssell_thumbnail_" + size + ".png"));
        openLarge();
        run->advance(500);
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/crosssell_large_" + size + ".png"));
        tapOn(inArea("back_but"));
        for (auto& ad : main::theupdatingCrossSells->adsLoaded) ad->downloadCount = 0;
        rebuild();
        run->advance(1000);
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/crosssell_logo_" + size + ".png"));
    }
}

}  // namespace
}  // namespace app::test
