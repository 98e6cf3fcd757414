// The settings menu of the reading-mode screen and the toggles of both parent screens on the
// real content: the looks and rules of every toggle, the opener's runs, touches that slide
// onto a toggle, and which settings outlive a restart.

#include <string>

#include "settings_road.h"

namespace app::test {
namespace {

using gs = globalSettings;

class SettingsMenu : public SettingsRoad {
protected:
    // The three menu toggles' looks: narration/automatic turning/music.
    std::string looks() { return look("narratoroption") + "/" + look("autoplayoption") + "/" + look("backroundMusic"); }
};

TEST_F(SettingsMenu, EveryToggleLooksAndTakesTapsAsItsRulesSay) {
    struct Case {
        const char* what;
        bool narration, autoPlay, music, muted;
        const char* made;    // the looks once the screen is entered
        const char* tapped;  // the toggle tapped once the menu is open
        const char* after;
        bool narrationAfter, autoPlayAfter, musicAfter;
    };
    const Case cases[] = {
        {"narration off disables automatic turning and turns it off", true, true, true, false, "on/on/on",
         "narratoroption", "off/disable/on", false, false, true},
        {"automatic turning switches while narration is on", true, false, true, false, "on/off/on", "autoplayoption",
         "on/on/on", true, true, true},
        {"music switches", true, false, true, false, "on/off/on", "backroundMusic", "on/off/off", true, false, false},
        {"narration off at set-up: automatic turning disabled, through the menu's runs too", false, true, true, false,
         "off/disable/on", "autoplayoption", "off/disable/on", false, false, true},
        {"narration on again: automatic turning comes back off and takes taps", false, false, false, false,
         "off/disable/off", "narratoroption", "on/off/off", true, false, false},
        {"muted: narration ignores taps", true, true, true, true, "disable/disable/disable", "narratoroption",
         "disable/disable/disable", true, true, true},
        {"muted: automatic turning ignores taps", true, true, true, true, "disable/disable/disable", "autoplayoption",
         "disable/disable/disable", true, true, true},
        {"muted: music ignores taps", true, true, true, true, "disable/disable/disable", "backroundMusic",
         "disable/disable/disable", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch();
        gs::b_NarratorOn = c.narration;
        gs::b_autoPlay_ReadMode = c.autoPlay;
        gs::BG_Ground_Music_ON = c.music;
        if (c.muted) run->tap("theMuteButton");
        ASSERT_EQ(gs::b_MuteAudio, c.muted);
        toReadingMode();
        EXPECT_EQ(looks(), c.made);
        openOrClose();
        tapOn(inPanel(c.tapped));
        EXPECT_EQ(looks(), c.after);
        EXPECT_EQ(gs::b_NarratorOn, c.narrationAfter);
        EXPECT_EQ(gs::b_autoPlay_ReadMode, c.autoPlayAfter);
        EXPECT_EQ(gs::BG_Ground_Music_ON, c.musicAfter);
        // A closed menu's toggles take no taps; open again, they are as they were left.
        openOrClose();
        openOrClose();
        EXPECT_EQ(looks(), c.after);
    }
}

TEST_F(SettingsMenu, NarrationOffAndOnAgainLeavesAutomaticTurningOffAndTappable) {
    launch();
    gs::b_autoPlay_ReadMode = true;
    toReadingMode();
    openOrClose();
    tapOn(inPanel("narratoroption"));
    EXPECT_EQ(looks(), "off/disable/on");
    tapOn(inPanel("autoplayoption"));
    EXPECT_EQ(looks(), "off/disable/on");
    tapOn(inPanel("narratoroption"));
    EXPECT_EQ(looks(), "on/off/on");
    tapOn(inPanel("autoplayoption"));
    EXPECT_EQ(looks(), "on/on/on");
    EXPECT_TRUE(gs::b_autoPlay_ReadMode);
}

TEST_F(SettingsMenu, TheOpenerIgnoresASecondTapDuringARun) {
    launch();
    toReadingMode();
    EXPECT_EQ(menu()->currentFrame(), 1);
    tapOpener();
    EXPECT_TRUE(menu()->isAnimating);
    const int during = menu()->currentFrame();
    EXPECT_GT(during, 1);
    EXPECT_LT(during, settingsMenu::openedFrame);
    tapOpener();
    ASSERT_TRUE(run->advanceUntil([&] { return !menu()->isAnimating; }, 2000));
    EXPECT_EQ(menu()->currentFrame(), settingsMenu::openedFrame);
    run->advance(1000);
    EXPECT_EQ(menu()->currentFrame(), settingsMenu::openedFrame);
    EXPECT_TRUE(menu()->isOpen);
    // Open, a tap closes it: through the closing run back to frame 1, where it rests.
    openOrClose();
    run->advance(1000);
    EXPECT_EQ(menu()->currentFrame(), 1);
    EXPECT_FALSE(menu()->isOpen);
}

TEST_F(SettingsMenu, AReleaseOverAToggleChangesItWhereverTheTouchBegan) {
    launch();
    toReadingMode();
    openOrClose();
    auto panel = menu()->child<rt::Clip>("settings");
    ASSERT_TRUE(panel);
    const rt::Rect box = panel->bounds(run->stage().root().get());
    // From the panel's title row onto the music toggle.
    touch({box.x + box.width / 2, box.y + box.height * 0.06}, rt::TouchPhase::Press);
    frame();
    const rt::Point onMusic = centreOf(*inPanel("backroundMusic"));
    touch(onMusic, rt::TouchPhase::Move);
    frame();
    EXPECT_EQ(look("backroundMusic"), "on");
    touch(onMusic, rt::TouchPhase::Release);
    frame();
    EXPECT_EQ(look("backroundMusic"), "off");
    EXPECT_FALSE(gs::BG_Ground_Music_ON);
}

TEST_F(SettingsMenu, TheSoundToggleSetsTheVolume) {
    launch();
    EXPECT_EQ(lookOf("theMuteButton"), "on");
    EXPECT_EQ(masterVolume(), 1.0f);
    run->tap("theMuteButton");
    EXPECT_EQ(lookOf("theMuteButton"), "off");
    EXPECT_TRUE(gs::b_MuteAudio);
    EXPECT_EQ(masterVolume(), 0.0f);
    run->tap("theMuteButton");
    EXPECT_EQ(lookOf("theMuteButton"), "on");
    EXPECT_FALSE(gs::b_MuteAudio);
    EXPECT_EQ(masterVolume(), 1.0f);
}

TEST_F(SettingsMenu, EverySettingSurvivesARestartExceptTheMute) {
    launch();
    run->tap("thehomeButton");
    EXPECT_EQ(lookOf("thehomeButton"), "off");
    EXPECT_FALSE(gs::b_showHomeButton);
    toReadingMode();
    openOrClose();
    tapOn(inPanel("autoplayoption"));
    tapOn(inPanel("backroundMusic"));
    EXPECT_EQ(looks(), "on/on/off");
    tapOn(run->app().child<rt::Clip>("backBut")->childByName("backArt"));
    ASSERT_TRUE(run->reach("mommyMenu1", 5000));
    frame();
    run->tap("theMuteButton");
    ASSERT_TRUE(gs::b_MuteAudio);

    launch();
    EXPECT_FALSE(gs::b_MuteAudio);
    EXPECT_EQ(lookOf("theMuteButton"), "on");
    EXPECT_EQ(masterVolume(), 1.0f);
    EXPECT_FALSE(gs::b_showHomeButton);
    EXPECT_EQ(lookOf("thehomeButton"), "off");
    EXPECT_TRUE(gs::b_autoPlay_ReadMode);
    EXPECT_FALSE(gs::BG_Ground_Music_ON);
    toReadingMode();
    EXPECT_EQ(looks(), "on/on/off");
    // Narration off, and with it automatic turning, in the same write.
    openOrClose();
    tapOn(inPanel("narratoroption"));

    launch();
    EXPECT_FALSE(gs::b_NarratorOn);
    EXPECT_FALSE(gs::b_autoPlay_ReadMode);
    EXPECT_FALSE(gs::b_showHomeButton);
    EXPECT_FALSE(gs::BG_Ground_Music_ON);
}

}  // namespace
}  // namespace app::test
