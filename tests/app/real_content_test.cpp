// The app with its real content (the build's install folder) on the headless host, each
// run on a fresh data folder: the road to the parent menu, the companion launch, the adult's
// road into a book and back, the fitting of the real screens, the keys, and golden images.
// main.lib is part of the install folder: without it these tests fail.

#include "../media/golden.h"
#include "app_host_support.h"
#include "book/sceneController.h"
#include "runtime/display/symbol.h"
#include "shell/displayPreloadImage.h"
#include "shell/playLogo.h"
#include "appbase/resizeForAndroid.h"

namespace app::test {
namespace {

class RealContent : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    std::unique_ptr<AppRun> start(int width = 480, int height = 800, std::vector<std::string> args = {}) {
        Launch l = realLaunch(width, height);
        l.launchArgs = std::move(args);
        auto run = std::make_unique<AppRun>(l);
        EXPECT_TRUE(*run);
        return run;
    }
};

TEST_F(RealContent, TheRoadToTheParentMenu) {
    auto run = start(480, 800);
    ASSERT_TRUE(*run);
    EXPECT_EQ(run->frame(), 1);
    EXPECT_TRUE(run->child("mcSplash"));
    EXPECT_TRUE(run->child("but_reset"));
    ASSERT_TRUE(run->advanceUntil([&] { return run->label() == "startappiphone"; }, 2000));
    // The logo on frame 10, fitted: 480 x 720 at (0, 40).
    ASSERT_TRUE(run->advanceUntil([&] { return run->app().theplayVideo && run->app().theplayVideo->mcAnim; }, 2000));
    EXPECT_EQ(run->frame(), 10);
    auto logo = run->app().theplayVideo->mcAnim;
    EXPECT_DOUBLE_EQ(logo->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(logo->x(), 0);
    EXPECT_DOUBLE_EQ(logo->y(), 40);
    EXPECT_TRUE(logo->childByName("legalLine"));

    ASSERT_TRUE(run->reach("preloadmommyMenu1", 10000));
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    const double waitStarted = run->nowMs();
    ASSERT_TRUE(run->reach("mommyMenu1", main::downloadWaitMs));
    EXPECT_LT(run->nowMs() - waitStarted, main::downloadWaitMs);
    EXPECT_TRUE(logged("images loaded"));
    EXPECT_TRUE(run->app().obj) << "the information panel's asset";
    EXPECT_FALSE(run->child("but_retShelf") && run->child("but_retShelf")->visible());
    EXPECT_EQ(globalSettings::launchNum, 1u);
}

TEST_F(RealContent, LaunchesOnOneDataFolderAreCounted) {
    // The count while starting, and once the menu is reached (the third run downloads, and
    // reaching the menu through the pictures moves it to 4).
    const std::pair<unsigned, unsigned> runs[] = {{1, 1}, {2, 2}, {3, 4}};
    for (const auto& [starting, atMenu] : runs) {
        SCOPED_TRACE("run " + std::to_string(starting));
        auto run = start(480, 800);
        ASSERT_TRUE(*run);
        EXPECT_EQ(globalSettings::launchNum, starting);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        EXPECT_EQ(globalSettings::launchNum, atMenu);
    }
}

TEST_F(RealContent, TheCompanionLaunchShowsTheWayBack) {
    auto run = start(480, 800, {"pellowin://wobblet/storybook"});
    ASSERT_TRUE(*run);
    bool sawLogo = false;
    ASSERT_TRUE(run->advanceUntil(
        [&] {
            sawLogo = sawLogo || run->frame() == 10;
            return run->label() == "mommyMenu1";
        },
        5000));
    EXPECT_FALSE(sawLogo);
    auto shelf = run->child("but_retShelf");
    ASSERT_TRUE(shelf);
    EXPECT_TRUE(shelf->visible());
    EXPECT_TRUE(run->app().retShelfg);
}

TEST_F(RealContent, ABookFromTheMenuToItsFirstPageAndBack) {
    auto run = start(480, 800);
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    run->advance(1000);
    run->tap("playGame1");
    ASSERT_EQ(run->label(), "mommyMenu2");
    EXPECT_EQ(globalSettings::bookToPlay, "game1");

    // Back goes through the download wait to the book choice. (The button's touch area
    // reaches up behind the mode buttons: tap its art, at the foot of its box.)
    run->tap("backBut", 0.5, 0.9);
    EXPECT_EQ(run->label(), "preloadmommyMenu1");
    ASSERT_TRUE(run->reach("mommyMenu1", main::downloadWaitMs));

    run->advance(1000);
    run->tap("playGame1");
    ASSERT_EQ(run->label(), "mommyMenu2");
    run->tap("but_read");
    EXPECT_EQ(run->label(), "game1");
    EXPECT_EQ(run->frame(), 181);
    EXPECT_EQ(globalSettings::MODE, "ReadToMe");
    auto page = run->child("game1_sceneAnim1");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->visible());
    EXPECT_TRUE(run->app().mySceneController);
}

TEST_F(RealContent, TheScreensAreFittedToTheDisplay) {
    struct Case {
        int width, height;
        const char* profile;
        double s, sx, sy;
    };
    const Case cases[] = {
        {320, 480, "android1", 1, 1, 1},
        {480, 800, "android2", 1.5, 1.5, 800.0 / 480},
        {240, 320, "android1", 2.0 / 3, 0.75, 2.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto run = start(c.width, c.height);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        EXPECT_EQ(resizeForAndroid::b_AndroidLabel, c.profile);
        EXPECT_NEAR(resizeForAndroid::s(), c.s, 1e-9);
        EXPECT_NEAR(resizeForAndroid::sx(), c.sx, 1e-9);
        EXPECT_NEAR(resizeForAndroid::sy(), c.sy, 1e-9);

        // The first book button, from its authored place: scaled by s, its box where the
        // stretched page puts it, the button in the middle of the room the stretch gives.
        const rt::Placement* authored = nullptr;
        for (const auto& p : run->app().symbol()->timeline.placements)
            if (p.instanceName == "playGame1" && p.firstFrame <= 178 && p.lastFrame >= 178) authored = &p;
        ASSERT_TRUE(authored);
        const rt::Keyframe k = authored->at(178);
        auto holder = std::make_shared<rt::Container>();
        auto fresh = run->app().library()->make(authored->symbol);
        holder->addChild(fresh);
        fresh->applyTimelineTransform(k.x, k.y, k.scaleX, k.scaleY, k.rotation);
        const rt::Rect box = fresh->bounds(holder.get());
        auto button = run->child("playGame1");
        ASSERT_TRUE(button);
        EXPECT_NEAR(button->scaleX(), k.scaleX * c.s, 1e-9);
        EXPECT_NEAR(button->x(), (k.x - box.x) * c.s + box.x * c.sx + (c.sx - c.s) * box.width / 2, 1e-6);
        EXPECT_NEAR(button->y(), (k.y - box.y) * c.s + box.y * c.sy + (c.sy - c.s) * box.height / 2, 1e-6);
    }
}

TEST_F(RealContent, TheBackKeyQuitsFromEveryScreen) {
    const char* screens[] = {"startappiphone", "preloadmommyMenu1", "mommyMenu1", "mommyMenu2", "game1"};
    for (const char* screen : screens) {
        SCOPED_TRACE(screen);
        auto run = start(320, 480);
        if (std::string(screen) == "mommyMenu2" || std::string(screen) == "game1") {
            ASSERT_TRUE(run->reach("mommyMenu1", 10000));
            run->advance(1000);
            run->tap("playGame1");
            if (std::string(screen) == "game1") run->tap("but_read");
        } else {
            ASSERT_TRUE(run->reach(screen, 10000));
        }
        ASSERT_EQ(run->label(), screen);
        run->key(rt::keys::back);
        EXPECT_TRUE(run->quit());
    }
}

TEST_F(RealContent, GoldenScreens) {
    for (auto [width, height] : {std::pair{480, 800}, std::pair{768, 1024}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        auto run = start(width, height);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        // The snapshot of the logo has gone; the menu has settled.
        run->advance(1000);
        EXPECT_FALSE(main::thedisplayPreloadImage->shown());
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/mommyMenu1_" + size + ".png"));
        run->tap("playGame1");
        run->advance(1000);
        ASSERT_EQ(run->label(), "mommyMenu2");
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/mommyMenu2_" + size + ".png"));
        run->tap("but_read");
        run->advance(1000);
        ASSERT_EQ(run->label(), "game1");
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/game1_page1_" + size + ".png"));
    }
}

}  // namespace
}  // namespace app::test
