// The engineering build's three screens on the real content: the values shown on entering,
// typed inputs read as numbers with their empty-input values, the toggles and their
// exclusions, and the road on to the normal start with the values in force.

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "shell/engineeringScreens.h"

namespace app::test {
namespace {

class EngineeringScreens : public AppScenario {
protected:
    std::unique_ptr<AppRun> start() {
        if (!realContentInstalled()) ADD_FAILURE() << "main.lib is not installed";
        Launch l = realLaunch(480, 800);
        l.engineering = true;
        auto run = std::make_unique<AppRun>(l);
        EXPECT_TRUE(*run);
        EXPECT_TRUE(run->advanceUntil([&] { return run->frame() == 2; }, 5000));
        return run;
    }
    // Replaces an input's text the way a tester does: a tap into it, backspaces, the new text.
    static void typeInto(AppRun& run, const char* input, const std::string& text) {
        auto box = run.app().child<rt::TextBox>(input);
        ASSERT_TRUE(box) << input;
        run.tap(input);
        ASSERT_EQ(run.stage().focus(), box) << input;
        for (std::size_t i = box->text().size(); i > 0; --i) run.stage().queueKey(rt::keys::backspace);
        if (!text.empty()) run.stage().queueText(text);
        run.advance(1000.0 / 24);
        ASSERT_EQ(box->text(), text) << input;
    }
    static std::string look(AppRun& run, const char* toggle) {
        auto clip = run.app().child<rt::Clip>(toggle);
        return clip ? clip->currentLabel() : "missing";
    }
};

TEST_F(EngineeringScreens, NumbersAreReadAsTheScreensSay) {
    struct Case {
        const char* text;
        int whole;
        double decimal;
    };
    for (const Case& c : {Case{"7.9", 7, 7.9}, Case{"  12 ", 12, 12}, Case{"-3.5", -3, -3.5}, Case{"abc", 0, 0},
                          Case{"4x", 0, 0}, Case{"1e2", 100, 100}}) {
        EXPECT_EQ(engineeringScreens::wholeNumber(c.text, 1), c.whole) << c.text;
        EXPECT_DOUBLE_EQ(engineeringScreens::decimalNumber(c.text), c.decimal) << c.text;
    }
    EXPECT_EQ(engineeringScreens::wholeNumber("", 1), 1);
    EXPECT_EQ(engineeringScreens::wholeNumber(" ", 100), 100);
}

TEST_F(EngineeringScreens, ThreeScreensWriteTheSettingsAndLeadToTheNormalStart) {
    auto run = start();
    ASSERT_TRUE(run);
    // The screens are fitted to the display although the app's fitting is still off.
    EXPECT_NEAR(run->centreOf("butStart").x, 240, 2);
    // Frame 2 shows the current values.
    EXPECT_EQ(run->app().child<rt::TextBox>("txtver")->text(), "Ver " + globalSettings::sversion);
    EXPECT_EQ(run->app().child<rt::TextBox>("closeTimeOut")->text(), "10");
    EXPECT_EQ(look(*run, "showArrows"), globalSettings::b_showArrows ? "down" : "up");
    EXPECT_EQ(look(*run, globalSettings::fadeonClose ? "fadeonclose" : "fadeafterfirstPrompt"), "down");

    typeInto(*run, "closeTimeOut", "");
    typeInto(*run, "timebeforeIdles", "7.9");
    typeInto(*run, "timebeforepowerOff", "2");
    // A tap on the fade choice already shown switches to the other one.
    const bool fadeBefore = globalSettings::fadeonClose;
    run->tap(fadeBefore ? "fadeonclose" : "fadeafterfirstPrompt");
    EXPECT_EQ(globalSettings::fadeonClose, !fadeBefore);
    EXPECT_EQ(look(*run, "fadeonclose"), globalSettings::fadeonClose ? "down" : "up");
    EXPECT_EQ(look(*run, "fadeafterfirstPrompt"), globalSettings::fadeonClose ? "up" : "down");
    const bool touchBefore = globalSettings::b_enableTouchClosed;
    run->tap("enableTouchClosed");
    EXPECT_EQ(globalSettings::b_enableTouchClosed, !touchBefore);
    run->tap("butStart");
    ASSERT_TRUE(run->reach("cameraSettings", 1000));
    EXPECT_EQ(globalSettings::timeBeforeAnimationWhenClosed, 1);  // empty: 1, not the default 10
    EXPECT_EQ(globalSettings::timeToPlayIdles, 7);
    EXPECT_EQ(globalSettings::timebeforepowerOff, 2);

    // Frame 3: the camera on excludes the magnet; the log needs the camera.
    globalSettings::b_EnableMag = true;
    if (globalSettings::b_Enablecamera) run->tap("Enablecamera");
    run->tap("cameraInfoShow");
    EXPECT_TRUE(globalSettings::showCameraLog);
    run->tap("Enablecamera");
    EXPECT_TRUE(globalSettings::b_Enablecamera);
    EXPECT_FALSE(globalSettings::b_EnableMag);
    EXPECT_EQ(look(*run, "Enablecamera"), "down");
    run->tap("Enablecamera");
    EXPECT_FALSE(globalSettings::showCameraLog);
    EXPECT_EQ(look(*run, "cameraInfoShow"), "up");
    run->tap("cameraInfoShow");  // on again, with the camera off: ends false at the button
    typeInto(*run, "r_ratioText", "1.75");
    typeInto(*run, "upperLimitThreshold", "");
    typeInto(*run, "g_textU", "180");
    run->tap("butStart1");
    ASSERT_TRUE(run->reach("magnetSettings", 1000));
    EXPECT_FALSE(globalSettings::showCameraLog);
    EXPECT_DOUBLE_EQ(globalSettings::i_ratioRed, 1.75);
    EXPECT_EQ(globalSettings::upperLimitThreshold, 0);  // no empty-input value on this screen
    EXPECT_EQ(globalSettings::g_ValueU, 180);

    // Frame 4: the magnet's empty inputs take their own values, then the normal start.
    typeInto(*run, "magTimeDuration", "");
    typeInto(*run, "magupdateInterval", "");
    run->tap("Enablemagnet");
    EXPECT_TRUE(globalSettings::b_EnableMag);
    EXPECT_FALSE(globalSettings::b_Enablecamera);
    run->tap("butStart2");
    EXPECT_EQ(globalSettings::i_MagDuration, 100);
    EXPECT_EQ(globalSettings::i_MagUpdateInterval, 10);
    ASSERT_TRUE(run->reach("mommyMenu1", 15000));
    // The values entered are the ones in force after the start.
    EXPECT_EQ(globalSettings::timeToPlayIdles, 7);
    EXPECT_DOUBLE_EQ(globalSettings::i_ratioRed, 1.75);
}

}  // namespace
}  // namespace app::test
