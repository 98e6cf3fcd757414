// Cover sensing on the virtual camera: the light sensor's rules as tables of sampled
// colours and times, and the sensor front end's choices (iPad, no camera, sensing off, a
// camera that turns out not to be one).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app_test_support.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/pageTurner.h"
#include "cover/lightSensor.h"
#include "cover/sensor.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/services/device_camera.h"
#include "runtime/services/virtual_camera.h"

namespace app::test {
namespace {

// The colours of the rules: closed (L 45, 130 > 120 and 130 > 112), open (L 42, 115 is not
// above 120) and too dark (L 6).
constexpr const char* C = "100,130,80";
constexpr const char* O = "100,115,80";
constexpr const char* D = "10,20,10";

// One call of the cover handler as the fixture recorded it: the clock time, the handler asked for,
// and whether the cover was said to be closed.
struct Report {
    double ms;
    std::string handler;
    bool closed;
    // Equality includes ms, compared exactly as a double, so expected times must match to the
    // microsecond; the sampled tests keep to whole milliseconds for that reason.
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable reports when a comparison
// of Report vectors fails.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.handler << (r.closed ? " closed" : " opened") << " at " << r.ms << " ms";
}

// The fixture is itself the installed service provider, so a decision of the sensor ends up in
// reports instead of on a screen. Tests drive it in two ways: sampleAt calls a bare lightSensor at
// chosen moments, showFor lets the front end's own timer do the sampling.
class CoverSensing : public StageAppTest, public appServiceProvider {
protected:
    CoverSensing() {
        appPlatform::get().camera = &camera;
        services_ = appServices::install(*this);
        main->setName("main");
        for (const char* name : {"txtBox", "txtBox1"}) {
            auto box = std::make_shared<rt::TextBox>();
            box->setName(name);
            main->addChild(box);
        }
        stage.root()->addChild(main);
    }
    // The stage comes from the base class and outlives this fixture's members, so main is taken
    // off it here, while camera and the installed services still exist.
    ~CoverSensing() override { stage.root()->removeChildren(); }

    // Takes the place of the screens' handlers and acts on nothing. The name is copied into a
    // string because a string_view may not outlive the call.
    bool callCoverHandler(std::string_view handlerName, bool closed) override {
        reports.push_back({nowMs(), std::string(handlerName), closed});
        return true;
    }
    double nowMs() { return static_cast<double>(driver.clock().nowUs()) / 1000.0; }

    // One tick of the sensor at a moment, with the camera showing a view.
    void sampleAt(lightSensor& s, double ms, const char* view) {
        // The completions are drained before the check so that a picture delivered through them is
        // in place when the sensor looks. The clock is then set, not advanced, so no stage time
        // runs between two samples and the moments are exactly the ones given.
        ASSERT_TRUE(camera.show(view));
        stage.completions().drain();
        driver.clock().setUs(static_cast<std::int64_t>(ms * 1000));
        s.checkTheSensor();
    }
    // Lets clock time pass with the stage running (timers, frames, camera pictures).
    void showFor(const char* view, double ms) {
        ASSERT_TRUE(camera.show(view));
        driver.advance(ms);
    }
    // The cast is unchecked and the result is dereferenced at once: it holds for "txtBox" and
    // "txtBox1", the two boxes the constructor adds.
    rt::TextBox& box(const char* name) { return *std::static_pointer_cast<rt::TextBox>(main->childByName(name)); }

    rt::VirtualCamera camera{stage.completions()};
    std::shared_ptr<rt::Clip> main = std::make_shared<rt::Clip>();
    std::vector<Report> reports;

private:
    // Declared last and therefore destroyed first, so the installation ends before the reports and
    // the camera it can lead to are gone.
    appServices::installation services_;
};

// The tests that expect these drive a lightSensor without naming a handler, so
// "checkTheTouchPointMenu" is the name a new sensor starts with.
Report closedAt(double ms) { return {ms, "checkTheTouchPointMenu", true}; }
Report openedAt(double ms) { return {ms, "checkTheTouchPointMenu", false}; }

TEST_F(CoverSensing, ColoursAreClassifiedByGreenDominanceAboveTheBrightnessFloor) {
    struct Case {
        int r, g, b, light, cls;
    };
    // The greens 43 to 46 with no red or blue pass both ratios trivially, so brightness alone
    // decides: light 10 is still too dark (-1), 11 is judged (1). White is bright enough but open
    // (0), since 255 is not above 1.2 times 255.
    for (const Case& c : {Case{100, 130, 80, 45, 1}, Case{100, 115, 80, 42, 0}, Case{10, 20, 10, 6, -1},
                          Case{0, 43, 0, 10, -1}, Case{0, 44, 0, 10, -1}, Case{0, 45, 0, 10, -1}, Case{0, 46, 0, 11, 1},
                          Case{255, 255, 255, 100, 0}, Case{60, 150, 70, 45, 1}}) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ(lightSensor::lightValue(c.r, c.g, c.b), c.light);
        EXPECT_EQ(lightSensor::closeOrOpen(c.r, c.g, c.b), c.cls);
    }
}

TEST_F(CoverSensing, AClassHeldForMoreThan400msIsReportedOnceWhenItChanges) {
    struct Sample {
        double ms;
        const char* view;
        bool turning = false;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::vector<Report> reports;
    };
    // A run is timed from its first sample and must exceed 400 ms; a decision ends it, reported or
    // not, and the next sample starts a new one. In the page turn case the runs 0 to 401 and 402
    // to 803 are both dropped; the run from 804 stands at exactly 400 ms at 1204, which is too
    // short, and reports at 1205.
    const Case cases[] = {
        {"closed colour held 401 ms", {{0, C}, {401, C}}, {closedAt(401)}},
        {"closed colour held 400 ms", {{0, C}, {400, C}}, {}},
        {"open colour held 401 ms", {{0, O}, {401, O}}, {openedAt(401)}},
        {"too dark, however long", {{0, D}, {500, D}, {1000, D}, {5000, D}}, {}},
        {"a dark sample starts the timing over", {{0, C}, {300, D}, {350, C}, {750, C}, {751, C}}, {closedAt(751)}},
        {"one open sample between two closed runs of 300 ms", {{0, C}, {300, C}, {310, O}, {320, C}, {620, C}}, {}},
        {"the same state decided twice", {{0, C}, {401, C}, {402, C}, {803, C}}, {closedAt(401)}},
        {"closed, then open", {{0, C}, {401, C}, {500, O}, {901, O}}, {closedAt(401), openedAt(901)}},
        {"a decision during a page turn is dropped; the next full run after it reports",
         {{0, C}, {401, C, true}, {402, C, true}, {803, C, true}, {804, C}, {1204, C}, {1205, C}},
         {closedAt(1205)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // A new sensor for each case, so neither a half-timed run nor the last reported state
        // carries over.
        lightSensor s;
        const double start = nowMs();
        for (const Sample& sample : c.samples) {
            // Set before the sample because the sensor consults this static flag during the check;
            // it is cleared after the loop so that it cannot suppress later reports.
            pageTurner::isthePageAnimating = sample.turning;
            sampleAt(s, start + sample.ms, sample.view);
        }
        pageTurner::isthePageAnimating = false;
        std::vector<Report> relative = reports;
        for (Report& r : relative) r.ms -= start;
        EXPECT_EQ(relative, c.reports);
        // Past cases must not run into the next one's first sample.
        driver.clock().advanceMs(10000);
    }
}

TEST_F(CoverSensing, ChangedRatiosApplyAtTheNextSample) {
    lightSensor s;
    sampleAt(s, 0, C);
    sampleAt(s, 300, C);
    // From the engineering screens: green must now be 1.4 times the red.
    globalSettings::i_ratioRed = 1.4;
    sampleAt(s, 350, C);  // an open colour now: the closed run is over, an open one starts
    sampleAt(s, 700, C);
    EXPECT_TRUE(reports.empty());
    // The open run began at 350, so 700 is 350 ms into it and 751 is 401 ms. Had the change of
    // ratio not ended the closed run begun at 0, a closed report would have come at 700.
    sampleAt(s, 751, C);
    EXPECT_EQ(reports, std::vector{openedAt(751)});
    globalSettings::i_ratioRed = 1.2;
    globalSettings::i_ratioBlue = 1.7;  // 130 is not above 80 x 1.7 either
    // Red passes again (130 > 120) but blue now fails (130 against 136), so the colour stays open.
    // The run from 800 to 1201 is long enough to decide, yet the state equals the last one
    // reported.
    sampleAt(s, 800, C);
    sampleAt(s, 1201, C);
    EXPECT_EQ(reports.size(), 1u) << "open again is not reported";
}

TEST_F(CoverSensing, AfterAResetTheSameStateIsReportedAgain) {
    lightSensor s;
    sampleAt(s, 0, C);
    sampleAt(s, 401, C);
    sampleAt(s, 402, C);
    sampleAt(s, 803, C);
    ASSERT_EQ(reports, std::vector{closedAt(401)});
    // The decision at 803 was swallowed as a repeat. The reset forgets the reported state, so the
    // next full run, 804 to 1205, reports closed although the colour never changed.
    s.resetSensor();
    sampleAt(s, 804, C);
    sampleAt(s, 1205, C);
    EXPECT_EQ(reports, (std::vector{closedAt(401), closedAt(1205)}));
}

// The front end as the shell drives it: every 33 ms, reports to the handler named last.
TEST_F(CoverSensing, TheStartedSensorSamplesEvery33msAndReportsToTheNamedHandler) {
    sensor front(main);
    front.createLightSensor();
    ASSERT_TRUE(front.isLightSensorSupported());
    EXPECT_TRUE(globalSettings::b_Enablecamera);
    front.startLightSensor();
    front.startLightSensor();  // the second does nothing
    // Named after the start: the name is looked up when a report is made, so it may change while
    // the sensor runs.
    front.setCallbackFunction("checkTheTouchPointMenu");
    showFor("open", 1000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].closed);

    const double closedFrom = nowMs();
    showFor("closed", 1000);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].closed);
    EXPECT_EQ(reports[1].handler, "checkTheTouchPointMenu");
    // The picture lands at the next frame (up to 42 ms); then a run of more than 400 ms of
    // samples 33 ms apart.
    EXPECT_GT(reports[1].ms - closedFrom, 400);
    // The two extra periods are the wait for the first sample of the new picture and the overshoot
    // of the last: 13 steps of 33 ms make 429, plus 33 and 42 gives 504, below the bound of 508.
    EXPECT_LT(reports[1].ms - closedFrom, 400 + 42 + 2 * 33);

    front.setCallbackFunction("checkTheTouchPointGame1");
    // A full second of darkness must add no report, so the count of three below also proves that
    // only the return to open was reported.
    showFor("dark", 1000);
    showFor("open", 1000);
    ASSERT_EQ(reports.size(), 3u);
    // The expected time is copied from the report itself, leaving just the handler and the state
    // to be compared.
    EXPECT_EQ(reports[2], (Report{reports[2].ms, "checkTheTouchPointGame1", false}));

    // A reset repeats the last state once more, while it stays.
    front.resetSensors();
    // One second holds two full runs of the open colour, but the second is a repeat, so exactly
    // one report is added.
    showFor("open", 1000);
    EXPECT_EQ(reports.size(), 4u);
    front.destroy();
    showFor("closed", 1000);
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(CoverSensing, AnIPadAndADeviceWithoutACameraNeverSense) {
    for (bool iPad : {true, false}) {
        SCOPED_TRACE(iPad ? "iPad" : "no camera");
        appServices::b_isIPAD = iPad;
        // On the iPad round the working camera stays in place, so the refusal comes from the
        // device flag and not from a lack of hardware.
        appPlatform::get().camera = iPad ? &camera : nullptr;
        // Switched on beforehand, so that finding it off afterwards shows that createLightSensor
        // cleared it.
        globalSettings::b_Enablecamera = true;
        sensor front(main);
        front.createLightSensor();
        EXPECT_EQ(front.hasLightSensor(), !iPad);
        EXPECT_FALSE(front.isLightSensorSupported());
        EXPECT_FALSE(globalSettings::b_Enablecamera);
        front.startLightSensor();
        EXPECT_FALSE(globalSettings::b_Enablecamera);
        showFor("closed", 2000);
        showFor("open", 2000);
        EXPECT_TRUE(reports.empty());
    }
    EXPECT_TRUE(logged("no camera found"));
}

TEST_F(CoverSensing, SensingSwitchedOffSamplesNothingAndSaysSo) {
    globalSettings::showCameraLog = true;
    sensor front(main);
    front.createLightSensor();
    ASSERT_TRUE(front.isLightSensorSupported());
    // Must come after createLightSensor, which switches the setting on when it finds a camera;
    // startLightSensor is what reads it here.
    globalSettings::b_Enablecamera = false;
    front.startLightSensor();
    EXPECT_EQ(box("txtBox1").text(), "Not Enabled");
    showFor("closed", 2000);
    EXPECT_TRUE(reports.empty());
}

TEST_F(CoverSensing, TheCameraLogShowsTheMeasurementsAndTheLivePicture) {
    for (bool cameraLog : {false, true}) {
        SCOPED_TRACE(cameraLog ? "camera log on" : "camera log off");
        globalSettings::showCameraLog = cameraLog;
        // Both boxes start visible, so the round without the log proves that they get hidden, not
        // that they were hidden already.
        for (const char* name : {"txtBox", "txtBox1"}) box(name).setVisible(true);
        sensor front(main);
        front.createLightSensor();
        front.startLightSensor();
        auto surface = front.myLightSensor->localCam();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->parent() == main.get(), cameraLog);
        EXPECT_EQ(box("txtBox").visible(), cameraLog);
        EXPECT_EQ(box("txtBox1").visible(), cameraLog);
        // 300 ms is too short for a decision, so the measurements can be read before any verdict;
        // the further 300 ms below carries the run past 400 ms and "Closed" appears.
        showFor(C, 300);
        if (cameraLog) {
            EXPECT_EQ(surface->x(), 160);
            ASSERT_TRUE(surface->picture());
            EXPECT_EQ(surface->picture()->width, 160);
            // rfind from position 0 tests for a prefix: the text after "T: " depends on timing and
            // is left out.
            EXPECT_EQ(box("txtBox1").text().rfind("Light->45/100\nR: 100\ng: 130\nb: 80\nT: ", 0), 0u)
                << box("txtBox1").text();
            showFor(C, 300);
            EXPECT_EQ(box("txtBox").text(), "Closed");
        }
        front.destroy();
        // The shared pointer held here keeps the surface alive past destroy, so its removal from
        // main can be checked.
        EXPECT_EQ(surface->parent(), nullptr);
        showFor("open", 100);
    }
}

// A camera that is found but is none (here /dev/null) is lost on its worker thread: the app
// logs it, stops sensing and goes on.
TEST_F(CoverSensing, ACameraThatTurnsOutNotToBeOneEndsTheSensing) {
    // Declared before front, so it outlives the sensor that uses it.
    rt::DeviceCamera notACamera(stage.completions(), "/dev/null");
    appPlatform::get().camera = &notACamera;
    globalSettings::showCameraLog = true;
    sensor front(main);
    front.createLightSensor();
    // Still supported at this point: that the device is no camera shows only once it has been
    // started.
    ASSERT_TRUE(front.isLightSensorSupported());
    front.startLightSensor();
    // Waits in real time because the worker thread does not follow the driver's clock. Its failure
    // arrives through the completions, so they are drained on this thread until sensing switches
    // off, or for 5 seconds at most.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (globalSettings::b_Enablecamera && std::chrono::steady_clock::now() < end) {
        stage.completions().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(globalSettings::b_Enablecamera);
    EXPECT_FALSE(front.isLightSensorSupported());
    EXPECT_FALSE(front.myLightSensor->isStarted);
    EXPECT_EQ(box("txtBox1").text(), "Front Camera Not Detected.");
    EXPECT_TRUE(logged("no camera found: /dev/null is not a camera"));
    driver.advance(1000);
    EXPECT_TRUE(reports.empty());
    front.destroy();
}

}  // namespace
}  // namespace app::test
