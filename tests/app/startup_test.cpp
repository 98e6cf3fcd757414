// The app's start on the headless host with the fixture's main animation: the road to the
// parent menu, the companion app's launch, the launch count across runs, the device flags,
// the settings record, the foreground and the keys.

#include <algorithm>
#include <fstream>

#include "appbase/appServices.h"
#include "app_host_support.h"
#include "controls/gbutton.h"
#include "cover/sensor.h"
#include "runtime/display/touch.h"
#include "runtime/services/record_store.h"
#include "runtime/media/sound/sound_system.h"
#include "shell/displayPreloadImage.h"
#include "shell/playLogo.h"
#include "appbase/resizeForAndroid.h"
#include "shell/saveRetrieveDetails.h"

namespace app::test {
namespace {

class Startup : public AppScenario {};

// Every (frame, label) the app stands on, once per frame, until the parent menu.
std::vector<std::pair<int, std::string>> roadToMenu(AppRun& run, double maxMs) {
    std::vector<std::pair<int, std::string>> road{{run.frame(), run.label()}};
    run.advanceUntil(
        [&] {
            if (road.back().first != run.frame()) road.emplace_back(run.frame(), run.label());
            return run.label() == "mommyMenu1";
        },
        maxMs);
    return road;
}

bool passes(const std::vector<std::pair<int, std::string>>& road, int frame) {
    for (const auto& [f, l] : road)
        if (f == frame) return true;
    return false;
}

TEST_F(Startup, TheRoadToTheParentMenu) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    EXPECT_EQ(run.frame(), 1);
    EXPECT_EQ(globalSettings::launchNum, 1u);

    // Frame 1 waits for the two shipped documents, then "startappiphone" plays on to the logo.
    std::vector<std::pair<int, std::string>> road{{run.frame(), run.label()}};
    ASSERT_TRUE(run.advanceUntil(
        [&] {
            if (road.back().first != run.frame()) road.emplace_back(run.frame(), run.label());
            return run.frame() == 10 && run.app().theplayVideo && run.app().theplayVideo->mcAnim;
        },
        2000));
    // Frame 9 plays on at once: the frame after the boot shows frame 9 or already 10.
    ASSERT_GE(road.size(), 2u);
    EXPECT_EQ(road[0].first, 1);
    EXPECT_EQ(road[1].second, "startappiphone");
    EXPECT_EQ(road.back().first, 10);
    EXPECT_TRUE(playtipsloader::b_loaded && updatingCrossSells::b_loaded);
    auto logo = run.app().theplayVideo->mcAnim;
    EXPECT_EQ(logo->parent(), &run.app());

    // The logo plays once; its end takes a snapshot and starts the download wait.
    ASSERT_TRUE(run.reach("preloadmommyMenu1", 2000));
    EXPECT_EQ(logo->currentFrame(), logo->totalFrames());
    EXPECT_FALSE(logo->parent());
    EXPECT_FALSE(run.app().theplayVideo);
    EXPECT_TRUE(main::thedisplayPreloadImage->shown());
    const double waitStarted = run.nowMs();

    // The menu follows once the panel's package has loaded, well within the 3000 ms.
    ASSERT_TRUE(run.reach("mommyMenu1", main::downloadWaitMs));
    EXPECT_LT(run.nowMs() - waitStarted, main::downloadWaitMs);
    EXPECT_EQ(run.frame(), 178);
    EXPECT_TRUE(logged("images loaded"));
    EXPECT_FALSE(logged("download error timeout"));
    EXPECT_FALSE(run.app().downloadTimeout);
    EXPECT_EQ(globalSettings::bookToPlay, "menu");
    // The panel sits where the placeholder was; the snapshot goes once the advertisement's
    // pictures show.
    ASSERT_TRUE(run.app().obj);
    EXPECT_EQ(run.app().obj->parent(), &run.app());
    EXPECT_FALSE(run.child("mcSwapTabs"));
    EXPECT_TRUE(run.advanceUntil([] { return !main::thedisplayPreloadImage->shown(); }, 1000));
    // Launched normally: no return-to-shelf button.
    EXPECT_FALSE(run.child("but_retShelf")->visible());
    EXPECT_FALSE(run.app().retShelfg);
    EXPECT_TRUE(run.app().playGame1g && run.app().playGame2g);
}

TEST_F(Startup, LaunchArguments) {
    const std::pair<const char*, bool> cases[] = {
        {"pellowin://wobblet/open?book=1", true},
        {"pellowinapp://wobblet", true},
        {"pellowin", false},
        {"pellowin://wobble", false},
        {"xpellowin://wobblet", false},
        {"Pellowin://wobblet", false},
        {"", false},
    };
    for (const auto& [argument, companion] : cases) EXPECT_EQ(main::isWobbletLaunch(argument), companion) << argument;
}

TEST_F(Startup, CompanionLaunchGoesStraightToTheWaitAndOffersTheWayBack) {
    Launch l = fixtureLaunch();
    l.launchArgs = {"pellowin://wobblet/open", "second"};
    AppRun run(l);
    ASSERT_TRUE(run);
    EXPECT_TRUE(globalSettings::b_LaunchedFromWobblet);
    auto road = roadToMenu(run, 3000);
    ASSERT_EQ(road.back().second, "mommyMenu1");
    EXPECT_FALSE(passes(road, 9));
    EXPECT_FALSE(passes(road, 10));
    EXPECT_TRUE(passes(road, 177));

    ASSERT_TRUE(run.app().retShelfg);
    EXPECT_TRUE(run.child("but_retShelf")->visible());
    // Armed 1000 ms after the menu showed; a tap before does nothing.
    run.tap("but_retShelf");
    EXPECT_TRUE(run.host().system().opened().empty());
    run.advance(1000);
    run.tap("but_retShelf");
    EXPECT_EQ(run.host().system().opened(), std::vector<std::string>{"pellowinwobblet://"});
    EXPECT_FALSE(run.quit());
    run.advance(500);
    EXPECT_TRUE(run.quit());
}

TEST_F(Startup, ArgumentsThatAreNotTheCompanionsLeaveTheRoadAlone) {
    for (const char* argument : {"xpellowin://wobblet", "pellowin://elsewhere"}) {
        Launch l = fixtureLaunch();
        l.launchArgs = {argument};
        AppRun run(l);
        ASSERT_TRUE(run);
        auto road = roadToMenu(run, 4000);
        EXPECT_TRUE(passes(road, 10)) << argument;
        EXPECT_FALSE(globalSettings::b_LaunchedFromWobblet) << argument;
    }
}

// The settings record as stored in the data folder.
rt::Value::Map storedRecord(const std::filesystem::path& dataDir) {
    rt::RecordStore store(dataDir / "records");
    auto record = store.open("storybookinfo");
    const rt::Value* obj = record ? record->get("obj") : nullptr;
    return obj && obj->map() ? *obj->map() : rt::Value::Map{};
}

std::optional<std::uint64_t> storedLaunchNum(const std::filesystem::path& dataDir) {
    auto map = storedRecord(dataDir);
    auto it = map.find("launchNum");
    if (it == map.end() || !it->second.toUnsigned()) return std::nullopt;
    return *it->second.toUnsigned();
}

TEST_F(Startup, LaunchesAreCountedAcrossRuns) {
    // Run: the count while starting, the count once the menu is reached (and stored).
    const std::pair<unsigned, unsigned> runs[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}};
    for (const auto& [starting, atMenu] : runs) {
        SCOPED_TRACE("run " + std::to_string(starting));
        AppRun run(fixtureLaunch());
        ASSERT_TRUE(run);
        EXPECT_EQ(globalSettings::launchNum, starting);
        ASSERT_TRUE(run.reach("mommyMenu1", 5000));
        EXPECT_EQ(globalSettings::launchNum, atMenu);
        EXPECT_EQ(storedLaunchNum(data.path()), atMenu);
    }
}

TEST_F(Startup, TheDownloadWaitsTimeOutMovesTheCount) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    // Count before the time-out -> after, and stored.
    const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {2, 2}, {3, 4}, {4, 0}, {9, 0}};
    for (const auto& [before, after] : cases) {
        globalSettings::launchNum = before;
        run.app().skipDownload();
        EXPECT_EQ(globalSettings::launchNum, after) << before;
        EXPECT_EQ(storedLaunchNum(data.path()), after) << before;
    }
    EXPECT_TRUE(logged("download error timeout"));
    EXPECT_EQ(run.label(), "mommyMenu1");
}

// A logo that cannot be shown is logged, and the road goes on to the download wait and the
// menu instead of resting on a blank logo frame.
TEST_F(Startup, ALogoThatCannotBeShownLeadsOnToTheDownloadWait) {
    const std::pair<const char*, const char*> cases[] = {
        {"missing", nullptr},
        {"unreadable", "not a library at all"},
        {"without its clip", "library logo frameRate=24\n"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        FixtureInstall install;
        const auto logo = install.path() / "files" / "logo.lib";
        std::filesystem::remove(logo);
        if (content) std::ofstream(logo) << content;
        rt::Log::instance().clearMemory();
        Launch l = fixtureLaunch();
        l.installDir = install.path();
        AppRun run(l);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run.advanceUntil([&] { return run.frame() == 10; }, 2000));
        ASSERT_TRUE(run.reach("preloadmommyMenu1", 1000));
        EXPECT_TRUE(logged("logo files/logo.lib"));
        EXPECT_FALSE(run.app().theplayVideo);
        EXPECT_TRUE(run.reach("mommyMenu1", main::downloadWaitMs));
    }
}

// While a cross-sell problem holds the menu back, the wait's own timer ends it 3000 ms after
// it began, on the virtual clock, and moves the launch count.
TEST_F(Startup, TheDownloadWaitEndsOnItsOwnAfter3000ms) {
    const std::pair<unsigned, unsigned> cases[] = {{3, 4}, {4, 0}, {1, 1}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        TempFolder folder;
        Launch l = fixtureLaunch();
        l.dataDir = folder.path();
        AppRun run(l);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run.reach("preloadmommyMenu1", 5000));
        const double began = run.nowMs();
        run.app().theupdatingCrossSells->problemDownloadingXML = true;
        globalSettings::launchNum = before;
        run.advance(main::downloadWaitMs - 100);
        EXPECT_EQ(run.label(), "preloadmommyMenu1") << "the pictures wait for the cross-sell problem";
        ASSERT_TRUE(run.reach("mommyMenu1", 200));
        EXPECT_NEAR(run.nowMs() - began, main::downloadWaitMs, 1000.0 / 24);
        EXPECT_TRUE(logged("download error timeout"));
        EXPECT_EQ(globalSettings::launchNum, after);
        EXPECT_EQ(storedLaunchNum(folder.path()), after);
    }
}

// On the engineering screens (frames 2 to 7) going to the background drops the sensor, and
// coming back runs the boot again from frame 1.
TEST_F(Startup, TheBackgroundOnTheEngineeringScreensStartsTheBootAgain) {
    Launch l = fixtureLaunch();
    l.engineering = true;
    AppRun run(l);
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.advanceUntil([&] { return run.frame() == 2; }, 1000));
    run.app().theSensor = std::make_unique<sensor>(std::static_pointer_cast<rt::Clip>(run.app().shared()));
    run.stage().queueActivation(false);
    run.advance(100);
    EXPECT_FALSE(run.app().theSensor);
    EXPECT_FALSE(run.app().theplayVideo);
    EXPECT_EQ(run.frame(), 2);

    // Frames as the per-frame listeners see them: this one runs before the boot's wait.
    std::vector<int> seen;
    const auto watch = run.stage().addFrameListener([&] { seen.push_back(run.frame()); });
    run.stage().queueActivation(true);
    run.advance(200);
    run.stage().removeFrameListener(watch);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end());
    // The boot of an engineering start leads to its screens again.
    EXPECT_EQ(run.frame(), 2);
}

TEST_F(Startup, LatePicturesAfterTheTimeOutChangeNothing) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    run.tap("playGame1");
    ASSERT_EQ(run.label(), "mommyMenu2");
    // The wait has ended: a report of loaded pictures must not take the app back.
    run.app().imagesLoaded();
    EXPECT_EQ(run.label(), "mommyMenu2");
}

TEST_F(Startup, ADamagedRecordIsAFirstRun) {
    std::filesystem::create_directories(data.path() / "records");
    std::ofstream(data.path() / "records" / "storybookinfo.record") << "storybook-record 1\nnot a record";
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    EXPECT_EQ(globalSettings::launchNum, 1u);
    EXPECT_EQ(globalSettings::UserName, "Child's Name");
    ASSERT_TRUE(run.reach("mommyMenu1", 5000));
    // Kept aside for a look, and a good record written in its place.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "records" / "storybookinfo.record.damaged-1"));
    EXPECT_EQ(storedLaunchNum(data.path()), 1u);
}

TEST_F(Startup, StoredSettingsAreReadBeforeTheCount) {
    {
        AppRun first(fixtureLaunch());
        ASSERT_TRUE(first.reach("mommyMenu1", 5000));
        globalSettings::UserName = "Mia";
        globalSettings::b_NarratorOn = false;
        globalSettings::b_autoPlay_ReadMode = true;
        appServices::saveData();
    }
    ASSERT_TRUE(*storedRecord(data.path())["b_autoPlay_ReadMode"].toBool());
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    EXPECT_EQ(globalSettings::UserName, "Mia");
    EXPECT_FALSE(globalSettings::b_NarratorOn);
    // Automatic page turning needs narration: off in memory although the record says on
    // (the next write of the settings stores it off).
    EXPECT_FALSE(globalSettings::b_autoPlay_ReadMode);
    EXPECT_EQ(globalSettings::launchNum, 2u);
}

TEST_F(Startup, DeviceDescriptions) {
    struct Case {
        const char* description;
        main::deviceFlags flags;
    };
    const Case cases[] = {
        {"iPhone OS 5.1 iPad1,1", {true, false, true}},
        {"iPhone OS 7.1.2 iPhone5,2", {false, true, false}},
        {"iPhone OS 7.1 iPod5,1", {false, true, false}},
        {"iPhone OS 3.1.3 iPhone2,1", {false, false, true}},
        {"IPHONE OS 9.3.5 IPAD3,4", {true, false, false}},
        {"Linux 3.4.67 Android 4.4.2", {false, false, false}},
        {"", {false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(main::detectDevice(c.description), c.flags) << c.description;

    // The emulated devices of the host reach the app's flags.
    const std::pair<const char*, main::deviceFlags> devices[] = {
        {"ipad1", {true, false, true}}, {"iphone5", {false, true, false}}, {"android", {false, false, false}}};
    for (const auto& [device, flags] : devices) {
        Launch l = fixtureLaunch();
        l.device = device;
        AppRun run(l);
        ASSERT_TRUE(run);
        EXPECT_EQ((main::deviceFlags{appServices::b_isIPAD, appServices::b_isIPhone5, appServices::b_lowSpecDevice}),
                  flags)
            << device;
    }
}

TEST_F(Startup, BootSetsUpTheSensorAndTheFitting) {
    AppRun run(fixtureLaunch(480, 800));
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.app().theSensor);
    // No light sensor on this device: the magnet flag instead of the camera's.
    EXPECT_FALSE(globalSettings::b_Enablecamera);
    EXPECT_TRUE(globalSettings::b_EnableMag);
    EXPECT_TRUE(resizeForAndroid::b_isAndroid);
    EXPECT_EQ(resizeForAndroid::b_AndroidLabel, "android2");
    EXPECT_EQ(resizeForAndroid::stageWidth, 480);
    EXPECT_EQ(resizeForAndroid::stageHeight, 800);
    auto splash = std::static_pointer_cast<rt::Clip>(run.child("mcSplash"));
    EXPECT_EQ(splash->currentLabel(), "android2");
    EXPECT_FALSE(splash->visible());
}

TEST_F(Startup, AnEngineeringStartGoesToItsScreensWithoutTheSensor) {
    Launch l = fixtureLaunch();
    l.engineering = true;
    AppRun run(l);
    ASSERT_TRUE(run);
    EXPECT_TRUE(globalSettings::b_showSettings);
    run.advance(100);
    EXPECT_EQ(run.frame(), 2);
    // The boot set up neither the sensor nor the fitting; the first screen makes a sensor of
    // its own (its light sensor comes from the camera screen, when the camera is enabled).
    EXPECT_TRUE(run.app().theSensor);
    EXPECT_FALSE(resizeForAndroid::b_isAndroid);
}

TEST_F(Startup, TheBackgroundOnFrameOneHoldsTheBootWait) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    run.stage().queueActivation(false);
    run.advance(1000);
    // The documents have been read meanwhile, but the wait does not look while away.
    EXPECT_TRUE(playtipsloader::b_loaded && updatingCrossSells::b_loaded);
    EXPECT_EQ(run.frame(), 1);
    EXPECT_EQ(run.host().sound().mixer().masterVolume(), 0.0f);
    run.stage().queueActivation(true);
    run.advance(100);
    EXPECT_EQ(run.label(), "startappiphone");
}

TEST_F(Startup, BackAndHomeKeysQuitFromEveryScreen) {
    // How far to go before the key.
    const std::pair<const char*, std::function<void(AppRun&)>> screens[] = {
        {"boot", [](AppRun&) {}},
        {"logo", [](AppRun& r) { r.advanceUntil([&] { return r.frame() == 10; }, 2000); }},
        {"download wait", [](AppRun& r) { r.reach("preloadmommyMenu1", 3000); }},
        {"parent menu", [](AppRun& r) { r.reach("mommyMenu1", 5000); }},
        {"reading mode",
         [](AppRun& r) {
             r.reach("mommyMenu1", 5000);
             r.tap("playGame1");
         }},
        {"book",
         [](AppRun& r) {
             r.reach("mommyMenu1", 5000);
             r.tap("playGame2");
             r.tap("but_play");
         }},
    };
    const std::pair<const char*, int> keys[] = {{"back", rt::keys::back}, {"home", rt::keys::home}};
    for (const auto& [screen, go] : screens)
        for (const auto& [keyName, code] : keys) {
            SCOPED_TRACE(std::string(screen) + ", " + keyName);
            AppRun run(fixtureLaunch());
            ASSERT_TRUE(run);
            go(run);
            const std::string where = run.label();
            run.key(code);
            EXPECT_TRUE(run.quit()) << where;
        }
}

TEST_F(Startup, TheResetControlRunsTheBootAgain) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    // The boot made the sensor; a fresh boot makes a fresh one.
    ASSERT_TRUE(run.app().theSensor);
    run.app().theSensor->setCallbackFunction("marked");
    // The press lands on the next frame, before the boot wait looks again.
    run.stage().queueTouch(0, run.centreOf("but_reset"), rt::TouchPhase::Press);
    run.stage().queueTouch(0, run.centreOf("but_reset"), rt::TouchPhase::Release);
    run.advance(1000.0 / 24);
    ASSERT_TRUE(run.app().theSensor);
    EXPECT_EQ(run.app().theSensor->callbackName, "checkTheTouchPointMenu");
    EXPECT_TRUE(run.reach("mommyMenu1", 5000));
}

}  // namespace
}  // namespace app::test
