// The cover through the camera in the whole app on the headless host: the script's
// "camera" command shows the virtual camera a closed cover, and the light sensor's report
// reaches the current screen's closed-cover object.

#include <sstream>

#include "app_host_support.h"
#include "cover/closeAnimations.h"
#include "host/script.h"
#include "host/script_runner.h"

namespace app::test {
namespace {

class CoverCameraInApp : public AppScenario {
protected:
    // Runs script lines on the run's host; what they print is kept in out.
    void run(AppRun& app, const std::string& lines) {
        auto script = host::parseScript(lines, "scenario");
        ASSERT_TRUE(script) << script.error();
        auto s = host::runScript(app.host(), script.value(), "scenario", out);
        ASSERT_TRUE(s) << s.error();
    }
    std::ostringstream out;
};

// The road to book 1's first page at 480 x 800, then the cover closes and opens.
constexpr const char* kToBook1 =
    "wait 9000\n"
    "tap 120 340\n"
    "wait 1500\n"
    "tap 240 475\n"
    "wait 3000\n";

TEST_F(CoverCameraInApp, ClosingTheCoverOnABookPageReachesTheBooksClosedCoverObject) {
    if (!realContentInstalled()) GTEST_FAIL() << "main.lib is not installed";
    Launch launch = realLaunch();
    launch.camera = "virtual";
    AppRun app(launch);
    ASSERT_TRUE(app);
    run(app, kToBook1);
    ASSERT_EQ(app.label(), "game1");
    EXPECT_TRUE(globalSettings::b_Enablecamera);
    auto close = std::dynamic_pointer_cast<closeAnimations>(app.child("closeDialogGame1"));
    ASSERT_TRUE(close);
    EXPECT_FALSE(closeAnimations::isClosed);

    // Held for 300 ms: not yet.
    run(app, "camera closed\nwait 300\n");
    EXPECT_FALSE(closeAnimations::isClosed);
    run(app, "wait 300\n");
    EXPECT_TRUE(closeAnimations::isClosed);
    EXPECT_TRUE(logged("Closed"));

    run(app, "camera open\nwait 600\n");
    EXPECT_FALSE(closeAnimations::isClosed);
    EXPECT_TRUE(logged("Opened"));
}

TEST_F(CoverCameraInApp, OnTheMenuTheCoverReachesTheMenusObjectAndDarknessDecidesNothing) {
    Launch launch = fixtureLaunch();
    launch.camera = "virtual";
    AppRun app(launch);
    ASSERT_TRUE(app.reach("mommyMenu1", 8000));
    run(app, "camera closed\nwait 600\n");
    EXPECT_TRUE(closeAnimations::isClosed);
    EXPECT_TRUE(app.child("closeDialogMenu")->visible());
    run(app, "camera dark\nwait 3000\n");
    EXPECT_TRUE(closeAnimations::isClosed) << "too dark to judge must change nothing";
    run(app, "camera 200,180,150\nwait 600\n");
    EXPECT_FALSE(closeAnimations::isClosed);
}

TEST_F(CoverCameraInApp, AnIPadOrAHostWithoutTheVirtualCameraSensesNothing) {
    for (bool iPad : {true, false}) {
        SCOPED_TRACE(iPad ? "iPad" : "no camera");
        Launch launch = fixtureLaunch();
        if (iPad) {
            launch.device = "ipad";
            launch.camera = "virtual";
        }
        AppRun app(launch);
        ASSERT_TRUE(app.reach("mommyMenu1", 8000));
        EXPECT_FALSE(globalSettings::b_Enablecamera);
        EXPECT_TRUE(globalSettings::b_EnableMag);
        if (iPad) {
            run(app, "camera closed\nwait 2000\n");
            EXPECT_FALSE(closeAnimations::isClosed);
        } else {
            auto script = host::parseScript("camera closed\n", "scenario");
            ASSERT_TRUE(script);
            auto s = host::runScript(app.host(), script.value(), "scenario", out);
            ASSERT_FALSE(s);
            EXPECT_NE(s.error().find("--camera virtual"), std::string::npos) << s.error();
        }
    }
}

}  // namespace
}  // namespace app::test
