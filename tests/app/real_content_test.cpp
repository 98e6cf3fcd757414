// The app with its real content (the build's install folder) on the headless host, each
// run on a fresh data folder: the road to the parent menu, the companion launch, the adult's
// road into a book and back, the fitting of the real screens, the keys, and golden images.
// main.lib is part of the install folder: without it these tests fail.

#include "../media/golden.h"
#include "app_host_support.h"
#include "book/sceneController.h"
#include "runtime/display/symbol.h"
#include "shell/displayPreloadImage.h"
#include "appbase/globalSettings.h"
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

    // Back goes through the download wait to the book choice.
    const rt::Rect back =
        run->app().child<rt::Clip>("backBut")->childByName("backArt")->bounds(run->stage().root().get());
    run->stage().queueTouch(0, {back.x + back.width / 2, back.y + back.height / 2}, rt::TouchPhase::Press);
    run->stage().queueTouch(0, {back.x + back.width / 2, back.y + back.height / 2}, rt::TouchPhase::Release);
    run->advance(1000.0 / 24);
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

// A tap on "mommyMenu2" at 480 x 800: the Back button's touch area is its own, the gaps
// around the reading-mode buttons take nothing.
TEST_F(RealContent, TheReadingModeScreenTakesTapsOnlyOnItsControls) {
    enum class Goes { nowhere, back, read, play };
    struct Case {
        const char* where;
        std::function<rt::Point(AppRun&)> point;
        Goes goes;
    };
    auto at = [](double x, double y) { return [x, y](AppRun&) { return rt::Point{x, y}; }; };
    auto inside = [](const char* name, double fx, double fy) {
        return [=](AppRun& run) { return run.pointOf(name, fx, fy); };
    };
    auto hotspot = [](double fx, double fy) {
        return [=](AppRun& run) {
            auto area = run.app().child<rt::Clip>("backBut")->childByName("bkgrndhotspot");
            const rt::Rect r = area->bounds(run.stage().root().get());
            return rt::Point{r.x + r.width * fx, r.y + r.height * fy};
        };
    };
    auto art = [](double fx, double fy) {
        return [=](AppRun& run) {
            auto face = run.app().child<rt::Clip>("backBut")->childByName("backArt");
            const rt::Rect r = face->bounds(run.stage().root().get());
            return rt::Point{r.x + r.width * fx, r.y + r.height * fy};
        };
    };
    const Case cases[] = {
        {"between the mode buttons", at(60, 525), Goes::nowhere},
        {"below Play To Me", at(120, 645), Goes::nowhere},
        {"low on the left", at(60, 770), Goes::nowhere},
        {"the Back button's art", art(0.5, 0.5), Goes::back},
        {"the Back button's touch area, top left", hotspot(0.03, 0.05), Goes::back},
        {"the Back button's touch area, bottom right", hotspot(0.97, 0.95), Goes::back},
        {"Read To Me", inside("but_read", 0.5, 0.5), Goes::read},
        {"Read To Me, left end", inside("but_read", 0.1, 0.5), Goes::read},
        {"Play To Me", inside("but_play", 0.5, 0.5), Goes::play},
        {"Play To Me, left end", inside("but_play", 0.1, 0.5), Goes::play},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto run = start(480, 800);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame1");
        ASSERT_EQ(run->label(), "mommyMenu2");
        run->advance(1000);
        const rt::Point p = c.point(*run);
        run->stage().queueTouch(0, p, rt::TouchPhase::Press);
        run->stage().queueTouch(0, p, rt::TouchPhase::Release);
        run->advance(100);
        switch (c.goes) {
            case Goes::nowhere:
                EXPECT_EQ(run->label(), "mommyMenu2") << p.x << ", " << p.y;
                break;
            case Goes::back:
                // Through the download wait, which may already have led on to the book choice.
                EXPECT_TRUE(run->label() == "preloadmommyMenu1" || run->label() == "mommyMenu1") << run->label();
                break;
            case Goes::read:
            case Goes::play:
                EXPECT_EQ(run->label(), "game1") << p.x << ", " << p.y;
                EXPECT_EQ(globalSettings::MODE, c.goes == Goes::read ? "ReadToMe" : "PlayToMe");
                break;
        }
    }
}

// The closed-cover show, where it shows, fills the display and takes its touches.
TEST_F(RealContent, TheClosedCoverShowCoversTheDisplayAndTakesItsTouches) {
    for (auto [width, height] : {std::pair{480, 800}, std::pair{1080, 2340}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto run = start(width, height);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        const rt::Point book = run->centreOf("playGame1");
        run->key(rt::keys::cover);
        auto show = run->child("closeDialogMenu");
        ASSERT_TRUE(show->visible());
        const rt::Rect box = show->bounds(run->stage().root().get());
        EXPECT_LE(box.x, 0);
        EXPECT_LE(box.y, 0);
        EXPECT_GE(box.x + box.width, width);
        EXPECT_GE(box.y + box.height, height);
        // Its picture is what the display shows, corner to corner.
        for (rt::Point corner : {rt::Point{1, 1}, rt::Point{width - 2.0, height - 2.0}})
            EXPECT_EQ(run->stage().touch().targetAt(corner), show) << corner.x << ", " << corner.y;

        // The book button under it takes nothing; with the cover open again it does.
        run->stage().queueTouch(0, book, rt::TouchPhase::Press);
        run->stage().queueTouch(0, book, rt::TouchPhase::Release);
        run->advance(100);
        EXPECT_EQ(run->label(), "mommyMenu1");
        run->key(rt::keys::cover);
        EXPECT_FALSE(show->visible());
        run->stage().queueTouch(0, book, rt::TouchPhase::Press);
        run->stage().queueTouch(0, book, rt::TouchPhase::Release);
        run->advance(100);
        EXPECT_EQ(run->label(), "mommyMenu2");
    }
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

// Whether a strip of the picture is one flat colour: every pixel within 8 of the strip's
// first in each channel.
bool flatStrip(const rt::PixelImage& image, int x0, int y0, int x1, int y1) {
    const std::uint32_t first = image.pixel(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = image.pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xff) - int((first >> shift) & 0xff)) > 8) return false;
        }
    return true;
}

// A display taller or wider than the reference page shows art to its edges: the bands beyond
// the centred page (above and below it, or at its sides) are never one flat colour.
void expectArtToTheEdges(const rt::PixelImage& image, const std::string& what) {
    const int w = image.width, h = image.height;
    const double s = std::min(w / 320.0, h / 480.0);
    const int top = int((h - 480 * s) / 2), left = int((w - 320 * s) / 2);
    if (top >= 2) {
        EXPECT_FALSE(flatStrip(image, 0, 0, w, top)) << what << ": above the page";
        EXPECT_FALSE(flatStrip(image, 0, h - top, w, h)) << what << ": below the page";
    }
    if (left >= 2) {
        EXPECT_FALSE(flatStrip(image, 0, 0, left, h)) << what << ": left of the page";
        EXPECT_FALSE(flatStrip(image, w - left, 0, w, h)) << what << ": right of the page";
    }
}

TEST_F(RealContent, GoldenScreens) {
    const std::pair<int, int> sizes[] = {{480, 800}, {768, 1024}, {1080, 2340}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        auto run = start(width, height);
        // The logo at rest on its last frame.
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                auto& logo = run->app().theplayVideo;
                return logo && logo->mcAnim && logo->mcAnim->currentFrame() + 1 >= logo->mcAnim->totalFrames();
            },
            5000));
        expectArtToTheEdges(run->host().frame(), "the logo");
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
        expectArtToTheEdges(run->host().frame(), "book 1's first page");
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/game1_page1_" + size + ".png"));
    }
}

// On every display the controls of "mommyMenu2" keep their rows: Back and the Settings
// opener side by side, the two mode buttons one above the other, all of one column's width.
TEST_F(RealContent, TheReadingModeControlsLineUpOnEveryDisplay) {
    const std::pair<int, int> sizes[] = {{480, 800}, {768, 1024}, {1080, 2340}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto run = start(width, height);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame1");
        ASSERT_EQ(run->label(), "mommyMenu2");
        auto* root = run->stage().root().get();
        const rt::Rect back = run->app().child<rt::Clip>("backBut")->childByName("backArt")->bounds(root);
        const rt::Rect settings =
            run->app().child<rt::Clip>("theSettingsMenu")->childByName("but_settings")->bounds(root);
        const rt::Rect read = run->child("but_read")->bounds(root), play = run->child("but_play")->bounds(root);
        const double tolerance = 1.5 * resizeForAndroid::s();
        EXPECT_NEAR(back.y + back.height / 2, settings.y + settings.height / 2, tolerance);
        EXPECT_NEAR(back.height, settings.height, tolerance);
        EXPECT_NEAR(read.x, play.x, tolerance);
        EXPECT_NEAR(read.width, play.width, tolerance);
        // In the page's order, without overlapping: Read, Play, then the row of Back and Settings.
        EXPECT_LT(read.y + read.height, play.y);
        EXPECT_LT(play.y + play.height, settings.y);
        EXPECT_LT(back.x + back.width, settings.x);
    }
}

}  // namespace
}  // namespace app::test
