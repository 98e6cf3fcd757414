// The launch logo (the fixture's: 12 frames at 320 x 480, a 10 px "legalLine" at y 440) and
// the screen snapshot, on the headless host.

#include "appbase/appServices.h"
#include "../media/golden.h"
#include "app_host_support.h"
#include "runtime/content/packages.h"
#include "runtime/display/bitmap.h"
#include "appbase/appPlatform.h"
#include "shell/displayPreloadImage.h"
#include "shell/playLogo.h"

namespace app::test {
namespace {

class Logo : public AppScenario {
protected:
    // Runs to the logo frame and until the logo shows.
    std::shared_ptr<rt::Clip> logoOn(AppRun& run) {
        run.advanceUntil([&] { return run.app().theplayVideo && run.app().theplayVideo->mcAnim; }, 2000);
        return run.app().theplayVideo ? run.app().theplayVideo->mcAnim : nullptr;
    }
};

TEST_F(Logo, FittedToTheDisplayWithTheLegalLineMovedDown) {
    struct Case {
        int width, height;
        rt::Rect box;
        double legalY;
    };
    const Case cases[] = {
        {320, 480, {0, 0, 320, 480}, 445},
        // s = 1.5: (440 * 1.5 + 80 / 4) / 1.5 + 5
        {480, 800, {0, 40, 480, 720}, 680.0 / 1.5 + 5},
        // A wider shape: s = 2.5, centred across, no spare height
        {1000, 1200, {100, 0, 800, 1200}, 445},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        AppRun run(fixtureLaunch(c.width, c.height));
        auto logo = logoOn(run);
        ASSERT_TRUE(logo);
        EXPECT_EQ(run.frame(), 10);
        const rt::Rect r = logo->bounds(run.stage().root().get());
        EXPECT_NEAR(r.x, c.box.x, 1e-6);
        EXPECT_NEAR(r.y, c.box.y, 1e-6);
        EXPECT_NEAR(r.width, c.box.width, 1e-6);
        EXPECT_NEAR(r.height, c.box.height, 1e-6);
        EXPECT_NEAR(logo->childByName("legalLine")->y(), c.legalY, 1e-9);
    }
}

TEST_F(Logo, EndsOnceOnItsLastFrame) {
    AppRun run(fixtureLaunch());
    auto logo = logoOn(run);
    ASSERT_TRUE(logo);
    int ends = 0;
    run.app().addEventListener(playLogo::endEvent, [&](rt::Event&) { ++ends; });
    ASSERT_TRUE(run.reach("preloadmommyMenu1", 2000));
    run.advance(1000);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(logo->currentFrame(), logo->totalFrames());
    EXPECT_FALSE(logo->isPlaying());
    // Unloaded with the player.
    EXPECT_FALSE(appPlatform::get().packages->package("logo"));
}

class Snapshot : public AppScenario {};

std::size_t snapshotsShown(AppRun& run) {
    std::size_t n = 0;
    for (const auto& c : run.stage().overlay()->children())
        if (c->name() == main::thedisplayPreloadImage->sname) ++n;
    return n;
}

TEST_F(Snapshot, ShowsTheDisplayAsItWas) {
    AppRun run(fixtureLaunch(480, 800));
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    run.advance(100);
    const rt::PixelImage before = run.host().frame();
    appServices::showScreenShot(true);
    auto picture = main::thedisplayPreloadImage->mybitMap;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image()->width, 480);
    EXPECT_EQ(picture->image()->height, 800);
    // What the display showed is what the snapshot shows over the next screen.
    run.tap("playGame1");
    ASSERT_EQ(run.label(), "mommyMenu2");
    EXPECT_TRUE(rt::test::imagesMatch(run.host().frame(), before));
}

TEST_F(Snapshot, ANewSnapshotReplacesTheOldAndRestartsTheTimeOut) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    appServices::showScreenShot(true);
    run.advance(3000);
    appServices::showScreenShot(true);
    EXPECT_EQ(snapshotsShown(run), 1u);
    run.advance(3990);
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    run.advance(20);
    EXPECT_FALSE(main::thedisplayPreloadImage->shown());
    EXPECT_EQ(snapshotsShown(run), 0u);
}

TEST_F(Snapshot, RemovedBeforeTheTimeOutItGoesAtOnceAndTheTimeOutIsVoid) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    appServices::showScreenShot(true);
    run.advance(1000);
    appServices::showScreenShot(false);
    EXPECT_EQ(snapshotsShown(run), 0u);
    appServices::showScreenShot(false);  // none shown: nothing happens
    run.advance(1000);
    appServices::showScreenShot(true);
    // The first snapshot's time-out would have come now.
    run.advance(2500);
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    run.advance(1600);
    EXPECT_FALSE(main::thedisplayPreloadImage->shown());
}

}  // namespace
}  // namespace app::test
