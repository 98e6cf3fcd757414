// The application object's class-level services, on the headless host with the fixture's
// main animation (its "effects" clip: "button" 2-4 with a sound, "forward" 5-7, "back"
// 8-10, "sparkle" 11-13 with a sound).

#include <map>

#include "app_host_support.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"
#include "appbase/appServices.h"
#include "sound/titleTimeout.h"

namespace app::test {
namespace {

class Services : public AppScenario {
protected:
    std::unique_ptr<AppRun> atMenu(const std::string& device = "") {
        Launch l = fixtureLaunch();
        l.device = device;
        auto run = std::make_unique<AppRun>(l);
        EXPECT_TRUE(run->reach("mommyMenu1", 5000));
        return run;
    }
    static std::shared_ptr<rt::Clip> effects() { return main::sndEffects.lock(); }
};

TEST_F(Services, SoundEffectsPlayTheirSegmentAndStopAtItsEnd) {
    auto run = atMenu();
    auto fx = effects();
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->currentFrame(), 1);
    EXPECT_FALSE(fx->isPlaying());

    // Segment, where it stops.
    const std::pair<const char*, int> cases[] = {{"button", 4}, {"forward", 7}, {"back", 10}, {"sparkle", 13}};
    for (const auto& [effect, last] : cases) {
        SCOPED_TRACE(effect);
        appServices::playSfx(effect);
        EXPECT_EQ(fx->currentLabel(), effect);
        EXPECT_TRUE(fx->isPlaying());
        run->advance(500);
        EXPECT_EQ(fx->currentFrame(), last);
        EXPECT_FALSE(fx->isPlaying());
    }

    // The button's sound is heard while its segment plays.
    appServices::playSfx("button");
    run->advance(20);
    EXPECT_GT(run->host().sound().mixer().voicesInUse(), 0);
    run->advance(500);
    EXPECT_EQ(run->host().sound().mixer().voicesInUse(), 0);
}

TEST_F(Services, NoEffectPlaysNothing) {
    auto run = atMenu();
    appServices::playSfx("");
    EXPECT_EQ(effects()->currentFrame(), 1);
    appServices::playSfx("whistle");
    EXPECT_EQ(effects()->currentFrame(), 1);
    EXPECT_TRUE(logged("no sound effect \"whistle\""));
}

TEST_F(Services, ButtonsSoundThroughTheEffectsClip) {
    auto run = atMenu();
    run->tap("playGame1");
    EXPECT_EQ(effects()->currentLabel(), "button");
    // Leaving for the menu silences it.
    run->app().destroy();
    EXPECT_EQ(effects()->currentFrame(), 1);
}

TEST_F(Services, RandomNumbersAreZeroOneOrTwoAsRoundingGivesThem) {
    auto run = atMenu();
    std::map<int, int> seen;
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) ++seen[appServices::generateRandomNumber()];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(seen[1] / double(draws), 0.50, 0.01);
    EXPECT_NEAR(seen[2] / double(draws), 0.25, 0.01);
}

TEST_F(Services, BackgroundMusicRequests) {
    auto run = atMenu();
    struct Case {
        bool autoPlay, play, playingBefore;
        bool playingAfter, trackAsked;
    };
    const Case cases[] = {
        {false, true, false, true, true},
        {false, false, true, false, false},
        // With automatic page turning a request to play does nothing; one to stop stops.
        {true, true, false, false, false},
        {true, true, true, true, false},
        {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoPlay) + std::to_string(c.play) + std::to_string(c.playingBefore));
        rt::Log::instance().clearMemory();
        globalSettings::b_autoPlay_ReadMode = c.autoPlay;
        appServices::b_bkMusicPlaying = c.playingBefore;
        appServices::playBKMusic(c.play);
        EXPECT_EQ(appServices::b_bkMusicPlaying, c.playingAfter);
        // The track plays, or its start is logged where the install has no such sound.
        EXPECT_EQ(main::bkgrndMusic->playing() || logged("game1bkMusic"), c.trackAsked);
    }
}

TEST_F(Services, RenderQualityDropsOnlyOnEarlyModels) {
    for (const char* device : {"ipad1", "iphone5"}) {
        SCOPED_TRACE(device);
        auto run = atMenu(device);
        auto& renderer = run->host().renderer();
        appServices::setQuality(false);
        EXPECT_EQ(renderer.quality(),
                  std::string(device) == "ipad1" ? rt::RenderQuality::Medium : rt::RenderQuality::High);
        appServices::setQuality(true);
        EXPECT_EQ(renderer.quality(), rt::RenderQuality::High);
    }
}

TEST_F(Services, TheParentMenuTimeOutGoesWithKeepAway) {
    auto run = atMenu();
    EXPECT_TRUE(main::MommyMenuTimeout);
    appServices::keepAway();
    EXPECT_FALSE(main::MommyMenuTimeout);
    appServices::keepAway();
}

TEST_F(Services, TheForegroundSetsTheGlobalVolumeUnlessMuted) {
    auto run = atMenu();
    auto& mixer = run->host().sound().mixer();
    run->stage().queueActivation(false);
    run->advance(50);
    EXPECT_EQ(mixer.masterVolume(), 0.0f);
    run->stage().queueActivation(true);
    run->advance(50);
    EXPECT_EQ(mixer.masterVolume(), 1.0f);
    // Muted by the parent: the app leaves the volume alone both ways.
    globalSettings::b_MuteAudio = true;
    mixer.setMasterVolume(0.5f);
    run->stage().queueActivation(false);
    run->advance(50);
    run->stage().queueActivation(true);
    run->advance(50);
    EXPECT_EQ(mixer.masterVolume(), 0.5f);
}

}  // namespace
}  // namespace app::test
