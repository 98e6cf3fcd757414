// The menu and book screens on the headless host with the fixture's main animation: the
// adult's road from the book choice to a book's first page and back, what each move clears,
// the fitting of the screens' children, the mute overrides, the cover callbacks and the
// resize after the logo.

#include "appbase/appServices.h"
#include "app_host_support.h"
#include "book/sceneController.h"
#include "controls/gbutton.h"
#include "cover/closeAnimations.h"
#include "cover/sensor.h"
#include "crossCell/updater/contentLoader.h"
#include "info/ipadInfo.h"
#include "shell/displayPreloadImage.h"
#include "appbase/resizeForAndroid.h"

namespace app::test {
namespace {

class Screens : public AppScenario {
protected:
    std::unique_ptr<AppRun> atMenu(int width = 320, int height = 480) {
        auto run = std::make_unique<AppRun>(fixtureLaunch(width, height));
        EXPECT_TRUE(run->reach("mommyMenu1", 5000));
        return run;
    }
};

TEST_F(Screens, BookChoiceThenReadingModeThenTheFirstPage) {
    auto run = atMenu();
    run->tap("playGame1");
    EXPECT_EQ(run->label(), "mommyMenu2");
    EXPECT_EQ(globalSettings::bookToPlay, "game1");
    // Leaving the book choice cleared its objects.
    EXPECT_FALSE(run->app().msgGestureDiag);
    EXPECT_FALSE(run->app().thePlayTipsLoader);
    EXPECT_FALSE(run->app().obj);
    EXPECT_FALSE(run->app().playGame1g || run->app().playGame2g);
    EXPECT_TRUE(run->app().backButControl && run->app().but_readControl && run->app().but_playControl);

    run->tap("but_read");
    EXPECT_EQ(run->label(), "game1");
    EXPECT_EQ(run->frame(), 181);
    EXPECT_EQ(globalSettings::MODE, "ReadToMe");
    EXPECT_EQ(globalSettings::bookToPlay, "game1");
    auto page = run->child("game1_sceneAnim1");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->visible());
    ASSERT_TRUE(run->app().mySceneController);
    EXPECT_EQ(run->app().mySceneController->iframeStart, 181);
    EXPECT_EQ(run->app().mySceneController->iMaxFrames, 7);
    EXPECT_EQ(run->app().theSensor->callbackName, "checkTheTouchPointGame1");
    // The parent-menu time-out ends with the menus.
    EXPECT_FALSE(main::MommyMenuTimeout);
    EXPECT_FALSE(run->app().backButControl || run->app().but_readControl || run->app().but_playControl);
    // The book's closed-cover object knows the book.
    auto close = std::dynamic_pointer_cast<closeAnimations>(run->child("closeDialogGame1"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->thescenecontroller.lock(), run->app().mySceneController);
}

TEST_F(Screens, PlayToMeOpensTheOtherBook) {
    auto run = atMenu();
    run->tap("playGame2");
    run->tap("but_play");
    EXPECT_EQ(run->label(), "game2");
    EXPECT_EQ(run->frame(), 189);
    EXPECT_EQ(globalSettings::MODE, "PlayToMe");
    EXPECT_TRUE(run->child("game2_sceneAnim1"));
    EXPECT_EQ(run->app().theSensor->callbackName, "checkTheTouchPointGame2");
}

TEST_F(Screens, BackFromTheReadingModeGoesThroughTheDownloadWait) {
    auto run = atMenu();
    run->tap("playGame1");
    ASSERT_EQ(run->label(), "mommyMenu2");
    // The tap lands on the next frame; the download wait (and its snapshot) follow at once.
    const rt::Point back = run->centreOf("backBut");
    run->stage().queueTouch(0, back, rt::TouchPhase::Press);
    run->stage().queueTouch(0, back, rt::TouchPhase::Release);
    run->advance(1000.0 / 24);
    EXPECT_EQ(run->label(), "preloadmommyMenu1");
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    EXPECT_TRUE(run->app().downloadTimeout);
    EXPECT_FALSE(run->app().backButControl);
    ASSERT_TRUE(run->reach("mommyMenu1", main::downloadWaitMs));
    // A new panel loader took the package again; the menu is whole.
    EXPECT_TRUE(run->app().thePlayTipsLoader);
    EXPECT_TRUE(run->app().obj);
    EXPECT_TRUE(run->app().playGame1g);
    EXPECT_EQ(globalSettings::bookToPlay, "menu");
    run->tap("playGame2");
    EXPECT_EQ(run->label(), "mommyMenu2");
}

TEST_F(Screens, TheSnapshotLetsTouchesThrough) {
    auto run = atMenu();
    appServices::showScreenShot(true);
    ASSERT_TRUE(main::thedisplayPreloadImage->shown());
    run->tap("playGame1");
    EXPECT_EQ(run->label(), "mommyMenu2");
}

// Where a child of the main animation is drawn on the display: x, y, scale.
struct Placed {
    double x, y, scale;
};
Placed placed(AppRun& run, const std::string& name) {
    auto c = run.child(name);
    if (!c) return {-1, -1, -1};
    return {c->x(), c->y(), c->scaleX()};
}

TEST_F(Screens, ChildrenAreFittedToTheDisplay) {
    // The "info" control is a 60 x 40 box at (20, 400), its top-left corner its position;
    // the first page is a 320 x 480 page at (0, 0), fitted centred.
    struct Case {
        int width, height;
        const char* profile;
        Placed control, page;
    };
    const Case cases[] = {
        {320, 480, "android1", {20, 400, 1}, {0, 0, 1}},
        {480, 800, "android2", {30, 670, 1.5}, {0, 40, 1.5}},
        {240, 320, "android1", {17.5, 266.667, 2.0 / 3}, {13.333, 0, 2.0 / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto run = atMenu(c.width, c.height);
        EXPECT_EQ(resizeForAndroid::b_AndroidLabel, c.profile);
        const Placed control = placed(*run, "info");
        EXPECT_NEAR(control.x, c.control.x, 0.01);
        EXPECT_NEAR(control.y, c.control.y, 0.01);
        EXPECT_NEAR(control.scale, c.control.scale, 1e-9);
        // The first book button's height before fitting.
        EXPECT_EQ(run->app().theh, 40);
        run->tap("playGame1");
        run->tap("but_read");
        ASSERT_EQ(run->label(), "game1");
        const Placed page = placed(*run, "game1_sceneAnim1");
        EXPECT_NEAR(page.x, c.page.x, 0.01);
        EXPECT_NEAR(page.y, c.page.y, 0.01);
        EXPECT_NEAR(page.scale, c.page.scale, 1e-9);
    }
}

TEST_F(Screens, TheBordersStretchOverTheWholeDisplay) {
    auto run = atMenu(480, 800);
    auto border = run->child("borderoverlay");
    ASSERT_TRUE(border);
    const rt::Rect r = border->bounds(run->stage().root().get());
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 0, 1e-6);
    EXPECT_NEAR(r.width, 480, 1e-6);
    EXPECT_NEAR(r.height, 800, 1e-6);
}

TEST_F(Screens, MutedChoiceTurnsTheBookSoundsOffUntilTheHomeControl) {
    auto run = atMenu();
    appServices::saveData();  // the stored values: music, narration on; automatic turning off
    globalSettings::b_autoPlay_ReadMode = true;
    appServices::saveData();
    globalSettings::b_MuteAudio = true;
    run->tap("playGame1");
    run->tap("but_read");
    ASSERT_EQ(run->label(), "game1");
    EXPECT_FALSE(globalSettings::BG_Ground_Music_ON);
    EXPECT_FALSE(globalSettings::b_NarratorOn);
    EXPECT_FALSE(globalSettings::b_autoPlay_ReadMode);

    // The home control's return: the stored values come back, through the download wait.
    run->app().resetAndClearToMenu();
    EXPECT_EQ(run->label(), "preloadmommyMenu1");
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    EXPECT_FALSE(run->app().mySceneController);
    EXPECT_TRUE(globalSettings::BG_Ground_Music_ON);
    EXPECT_TRUE(globalSettings::b_NarratorOn);
    EXPECT_TRUE(globalSettings::b_autoPlay_ReadMode);
    EXPECT_TRUE(run->reach("mommyMenu1", main::downloadWaitMs));
}

TEST_F(Screens, TheEndOfBookMenuStartsAFreshController) {
    auto run = atMenu();
    run->tap("playGame1");
    run->tap("but_play");
    ASSERT_EQ(run->label(), "game1");
    const sceneController* first = run->app().mySceneController.get();
    // The book controller's end of the book: its extras go, the page turns to the menu.
    run->app().destroySceneController();
    run->app().mySceneController->destroy(true);
    run->app().gotoAndStop("gamemenu");
    EXPECT_EQ(globalSettings::bookToPlay, "menu");
    EXPECT_EQ(run->app().theSensor->callbackName, "checkTheTouchPointMenu");
    ASSERT_TRUE(run->app().playGame1g && run->app().playGame2g);
    ASSERT_EQ(run->app().mySceneController.get(), first);

    run->tap("playGame2");
    EXPECT_EQ(run->label(), "game2");
    EXPECT_TRUE(run->app().mySceneController);
    EXPECT_FALSE(run->app().playGame1g || run->app().playGame2g);
    // The reading mode chosen before stays.
    EXPECT_EQ(globalSettings::MODE, "PlayToMe");
}

TEST_F(Screens, ReenteringTheTitlePageKeepsTheController) {
    auto run = atMenu();
    run->tap("playGame1");
    run->tap("but_read");
    const sceneController* controller = run->app().mySceneController.get();
    run->app().gotoAndStop(182);
    run->app().gotoAndStop("game1");
    EXPECT_EQ(run->app().mySceneController.get(), controller);
}

TEST_F(Screens, TheCoverKeyOpensAndClosesTheScreensObject) {
    auto run = atMenu();
    auto menuClose = std::dynamic_pointer_cast<closeAnimations>(run->child("closeDialogMenu"));
    ASSERT_TRUE(menuClose);
    EXPECT_FALSE(menuClose->visible());
    run->key(rt::keys::cover);
    EXPECT_TRUE(run->app().isClosed);
    EXPECT_TRUE(closeAnimations::isClosed);
    EXPECT_TRUE(menuClose->visible());
    run->key(rt::keys::cover);
    EXPECT_FALSE(run->app().isClosed);
    EXPECT_FALSE(menuClose->visible());

    // In a book the key works the book's object, and only that.
    run->tap("playGame1");
    run->tap("but_read");
    auto bookClose = std::dynamic_pointer_cast<closeAnimations>(run->child("closeDialogGame1"));
    ASSERT_TRUE(bookClose);
    run->key(rt::keys::cover);
    EXPECT_TRUE(bookClose->visible());
    // A cover report that repeats the state changes nothing.
    run->app().checkTheTouchPointGame1(true);
    EXPECT_TRUE(bookClose->visible());
    EXPECT_TRUE(run->app().callCoverHandler("checkTheTouchPointGame1", false));
    EXPECT_FALSE(bookClose->visible());
    EXPECT_FALSE(run->app().callCoverHandler("checkTheTouchPointNowhere", true));
}

// "but" is a control for testing: hidden and deaf unless the app runs as its engineering
// build.
TEST_F(Screens, TheCoverSimulationControlIsOnlyForTheEngineeringBuild) {
    auto run = atMenu();
    auto control = run->child("but");
    ASSERT_TRUE(control);
    EXPECT_FALSE(control->visible());
    const rt::Point p = run->centreOf("but");
    run->stage().queueTouch(0, p, rt::TouchPhase::Press);
    run->stage().queueTouch(0, p, rt::TouchPhase::Release);
    run->advance(100);
    EXPECT_FALSE(run->app().isClosed);
    EXPECT_FALSE(run->child("closeDialogMenu")->visible());

    // The book's control, entered as the engineering build, shows and works.
    globalSettings::b_showSettings = true;
    run->tap("playGame1");
    run->tap("but_read");
    ASSERT_TRUE(run->child("but")->visible());
    run->tap("but");
    EXPECT_TRUE(run->app().isClosed);
    EXPECT_TRUE(run->child("closeDialogGame1")->visible());
}

// The sensor's diagnostic texts show only with a light sensor and the camera log on. No
// device has a light sensor yet, so the camera log alone never shows them.
// Without a camera there is still a light sensor (it found none, so sensing is off); with
// the camera log off its diagnostics are hidden.
TEST_F(Screens, TheSensorTextsHideWithoutTheCameraLog) {
    globalSettings::restoreDefaults();
    globalSettings::showCameraLog = false;
    auto run = atMenu();
    ASSERT_TRUE(run->app().theSensor->hasLightSensor());
    EXPECT_FALSE(run->app().theSensor->isLightSensorSupported());
    EXPECT_FALSE(globalSettings::b_Enablecamera);
    for (const char* name : {"txtBox", "txtBox1"}) {
        ASSERT_TRUE(run->child(name)) << name;
        EXPECT_FALSE(run->child(name)->visible()) << name;
    }
}

// The light sensor reaches the menu's closed-cover object by the handler's name, and the
// cross-sell panel with it; a repeated state changes nothing.
TEST_F(Screens, TheMenuCoverCallbackTellsTheMenusClosedCoverObject) {
    auto run = atMenu();
    auto menuClose = std::dynamic_pointer_cast<closeAnimations>(run->child("closeDialogMenu"));
    ASSERT_TRUE(menuClose);
    ASSERT_TRUE(run->app().callCoverHandler("checkTheTouchPointMenu", true));
    EXPECT_TRUE(menuClose->visible());
    EXPECT_TRUE(closeAnimations::isClosed);
    ASSERT_TRUE(run->app().callCoverHandler("checkTheTouchPointMenu", true));
    EXPECT_TRUE(menuClose->visible());
    ASSERT_TRUE(run->app().callCoverHandler("checkTheTouchPointMenu", false));
    EXPECT_FALSE(menuClose->visible());
    EXPECT_FALSE(closeAnimations::isClosed);
    // The book's handlers leave the menu's object alone.
    run->app().callCoverHandler("checkTheTouchPointGame1", true);
    EXPECT_FALSE(menuClose->visible());
}

TEST_F(Screens, StandInsRestOnTheirLooks) {
    globalSettings::b_autoPlay_ReadMode = false;
    auto run = atMenu();
    auto clip = [&](const std::string& name) { return std::dynamic_pointer_cast<rt::Clip>(run->child(name)); };
    EXPECT_EQ(clip("info")->currentLabel(), "up");
    EXPECT_FALSE(clip("info")->isPlaying());
    EXPECT_EQ(clip("theMuteButton")->currentLabel(), "on");
    run->tap("playGame1");
    // The settings menu's own looks: settings_menu_test.cpp.
    auto menu = clip("theSettingsMenu");
    run->advance(200);
    EXPECT_EQ(menu->currentFrame(), 1);
    EXPECT_EQ(menu->child<rt::Clip>("but_settings")->currentLabel(), "up");

    globalSettings::b_showHomeButton = false;
    run->tap("but_read");
    run->advance(200);
    auto home = clip("theHomeButtonMc");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->currentFrame(), 1);
    EXPECT_FALSE(home->visible());
}

TEST_F(Screens, TheEndOfNarrationIsLoggedOnEveryScreen) {
    auto run = atMenu();
    rt::Event finished("audioFinished", true);
    run->child("thelogo")->dispatchEvent(finished);
    EXPECT_TRUE(logged("Event Called"));
}

TEST_F(Screens, AResizeAfterTheLogoRebuildsTheMenuOnce) {
    firstStart = true;
    auto run = atMenu(480, 800);
    globalSettings::b_firstTimeStarted = false;  // as if the panel had cleared it meanwhile
    run->stage().queueResize(600, 1000);
    run->advance(1000.0 / 24);
    // Rebuilt from the download wait, for the display as it is now.
    EXPECT_EQ(run->label(), "preloadmommyMenu1");
    EXPECT_TRUE(globalSettings::b_firstTimeStarted);
    EXPECT_EQ(resizeForAndroid::stageWidth, 600);
    ASSERT_TRUE(run->reach("mommyMenu1", main::downloadWaitMs));
    EXPECT_NEAR(run->child("info")->scaleX(), 1.875, 1e-9);
    // The handler went with its first use.
    run->stage().queueResize(480, 800);
    run->advance(1000.0 / 24);
    EXPECT_EQ(run->label(), "mommyMenu1");
}

TEST_F(Screens, ARotatedReportIsIgnored) {
    auto run = atMenu(480, 800);
    run->stage().queueResize(800, 480);
    run->advance(1000.0 / 24);
    EXPECT_EQ(resizeForAndroid::stageWidth, 480);
    EXPECT_EQ(resizeForAndroid::stageHeight, 800);
}

TEST_F(Screens, AMenuButtonEndsTheRebuildOnResize) {
    auto run = atMenu();
    run->tap("playGame1");
    run->stage().queueResize(480, 800);
    run->advance(1000.0 / 24);
    EXPECT_EQ(run->label(), "mommyMenu2");
}

}  // namespace
}  // namespace app::test
