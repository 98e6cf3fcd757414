// The background music: the track per book, looping, stopping, the fade on the stage's
// clock, the drop during a page turn, and the pages' music-delay clips. The test sounds are
// constant levels, so the mix tells which track plays and how loud.

#include "appbase/appServices.h"
#include "book/pageTurner.h"
#include "runtime/display/symbol.h"
#include "sound/backgroundMusic.h"
#include "sound/musicDelayClip.h"
#include "app_host_support.h"
#include "sound_app_support.h"

namespace app::test {
namespace {

constexpr float book1Level = 0.5f, book2Level = 0.25f;

class Music : public SoundAppTest {
protected:
    Music()
        : SoundAppTest({{"game1bkMusic", book1Level, 200}, {"game2bkMusic", book2Level, 200}}),
          music(std::make_unique<backgroundMusic>()) {}

    std::unique_ptr<backgroundMusic> music;
};

TEST_F(Music, EachBookPlaysItsTrackAndOtherBooksKeepTheSelection) {
    struct Case {
        const char* book;
        const char* track;
    };
    // In order: a book that is neither keeps what was selected before it.
    const Case cases[] = {{"menu", "game1bkMusic"},
                          {"game2", "game2bkMusic"},
                          {"menu", "game2bkMusic"},
                          {"other", "game2bkMusic"},
                          {"game1", "game1bkMusic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        globalSettings::bookToPlay = c.book;
        music->playAudio();
        advance(50);
        EXPECT_EQ(soundNow(), c.track);
    }
}

TEST_F(Music, TheTrackLoopsPastItsLastRepeatUntilStopped) {
    // 1000 passes of 200 ms end after 200 s; the track then starts again by itself.
    music->playSound();
    advance(200 * 1000.0 + 500);
    EXPECT_TRUE(music->playing());
    EXPECT_EQ(soundNow(), "game1bkMusic");

    music->stopTheSound();
    advance(50);
    EXPECT_EQ(level(), 0.0f);
    EXPECT_FALSE(music->playing());
    EXPECT_EQ(sound->mixer().voicesInUse(), 0);
}

TEST_F(Music, AStartDuringAPageTurnIsDropped) {
    pageTurner::isthePageAnimating = true;
    music->playSound();
    advance(50);
    EXPECT_EQ(level(), 0.0f);
    // Dropped, not queued: the turn's end starts nothing.
    pageTurner::isthePageAnimating = false;
    advance(50);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(Music, TheFadeIsLinearOverThreeSecondsAndStopsAtATenth) {
    music->playSound();
    advance(1000);
    music->fadeOutMusic();
    // The fade steps with the frames, so the level trails the clock by at most one frame.
    const double frameMs = 1000.0 / stage.frameRate();
    double at = 0;
    for (double t : {500.0, 1000.0, 1500.0, 2000.0, 2500.0}) {
        advance(t - at);
        at = t;
        SCOPED_TRACE(t);
        EXPECT_LE(level(), book1Level * (1 - (t - frameMs) / 3000) + 1e-3);
        EXPECT_GE(level(), book1Level * (1 - t / 3000) - 1e-3);
    }
    // Stopped 2.7 s into the fade, with the music recorded as off.
    appServices::b_bkMusicPlaying = true;
    advance(2700 - at - 2 * frameMs);
    EXPECT_TRUE(music->playing());
    advance(4 * frameMs);
    EXPECT_FALSE(music->playing());
    EXPECT_FALSE(music->fading());
    advance(50);
    EXPECT_EQ(level(), 0.0f);

    // A track started later plays at full volume.
    music->playSound();
    advance(50);
    EXPECT_FLOAT_EQ(level(), book1Level);
}

TEST_F(Music, ASecondFadeStartsAgainFromFullVolume) {
    music->playSound();
    advance(100);
    music->fadeOutMusic();
    advance(2000);
    EXPECT_LT(level(), book1Level * 0.5f);
    music->fadeOutMusic();
    advance(50);
    EXPECT_GT(level(), book1Level * 0.95f);
    advance(2500);
    EXPECT_TRUE(music->playing());
    advance(400);
    EXPECT_FALSE(music->playing());
}

TEST_F(Music, AFadeDoesNothingWithMusicOffMutedOrNoTrackStarted) {
    struct Case {
        const char* what;
        bool musicOn, muted, started;
    };
    const Case cases[] = {
        {"music off", false, false, true}, {"muted", true, true, true}, {"never started", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        music = std::make_unique<backgroundMusic>();
        globalSettings::BG_Ground_Music_ON = c.musicOn;
        globalSettings::b_MuteAudio = c.muted;
        if (c.started) music->playSound();
        music->fadeOutMusic();
        EXPECT_FALSE(music->fading());
        advance(3500);
        EXPECT_EQ(music->playing(), c.started);
        EXPECT_EQ(level(), c.started ? book1Level : 0.0f);
    }
}

TEST_F(Music, TheEndOfBookMenuPlaysTheLastTrackOnlyWithMusicOn) {
    globalSettings::bookToPlay = "game2";
    music->setAudioForBkGround();
    globalSettings::bookToPlay = "menu";
    globalSettings::BG_Ground_Music_ON = false;
    music->playBackGroundMusicOnBabyMenu();
    advance(50);
    EXPECT_EQ(level(), 0.0f);
    globalSettings::BG_Ground_Music_ON = true;
    music->playBackGroundMusicOnBabyMenu();
    advance(50);
    EXPECT_EQ(soundNow(), "game2bkMusic");
    // Only on the menu.
    music->stopTheSound();
    globalSettings::bookToPlay = "game2";
    music->playBackGroundMusicOnBabyMenu();
    advance(50);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(Music, DestroyingThePlayerAtAnyMomentLeavesNothingRunning) {
    for (const char* moment : {"playing", "fading", "fading past its stop"}) {
        SCOPED_TRACE(moment);
        music = std::make_unique<backgroundMusic>();
        music->playSound();
        advance(100);
        if (std::string(moment) != "playing") music->fadeOutMusic();
        advance(std::string(moment) == "fading past its stop" ? 2690 : 1000);
        music.reset();
        EXPECT_EQ(stage.tweens().size(), 0u);
        advance(3000);
        EXPECT_EQ(level(), 0.0f);
        EXPECT_EQ(sound->mixer().voicesInUse(), 0);
    }
}

// The music-delay clips, driven as a page drives them; the music requests they make are
// recorded by a stand-in application object.
class MusicDelay : public StageAppTest {
protected:
    struct Requests : appServiceProvider {
        void playBKMusic(bool play) override { made.push_back({play, stage->nowMs()}); }
        struct Request {
            bool play;
            double atMs;
        };
        std::vector<Request> made;
        rt::Stage* stage = nullptr;
    };

    MusicDelay() {
        requests.stage = &stage;
        for (const char* name : musicDelayClip::classNames) rt::ClassRegistry::global().add<musicDelayClip>(name);
    }

    std::shared_ptr<musicDelayClip> place(const char* symbol, int frames) {
        rt::LibraryBuilder b;
        b.clip(symbol).frames(frames).bind(symbol);
        lib = b.build();
        auto clip = std::dynamic_pointer_cast<musicDelayClip>(lib->makeClip(symbol));
        EXPECT_TRUE(clip);
        stage.root()->addChild(clip);
        driver.frames(1);
        requests.made.clear();
        return clip;
    }
    std::vector<bool> playRequests() const {
        std::vector<bool> out;
        for (const auto& r : requests.made) out.push_back(r.play);
        return out;
    }

    Requests requests;
    appServices::installation installed = appServices::install(requests);
    std::shared_ptr<const rt::Library> lib;
};

TEST_F(MusicDelay, TheMusicStartsTheClipsDelayAfterTheNarrationStarts) {
    struct Case {
        const char* symbol;
        int frames;
    };
    const Case cases[] = {
        {"book1_bgMusic_title_227", 26},    {"book1_bgMusic_scene1_332", 38}, {"book1_bgMusic_scene2_344", 37},
        {"book1_bgMusic_scene6_392", 209},  {"book1_bgMusic_scene7_399", 32}, {"book2_bgMusic_title_404", 42},
        {"book2_bgMusic_scene2_452", 30},   {"book2_bgMusic_scene3_466", 34}, {"book2_bgMusic_scene5_503", 332},
        {"book2_bgMusic_endscene_511", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        auto clip = place(c.symbol, c.frames);
        EXPECT_EQ(clip->currentFrame(), 1);
        EXPECT_FALSE(clip->isPlaying());
        const double started = stage.nowMs();
        clip->playWithNarration();
        EXPECT_EQ(clip->currentFrame(), 2);
        // Frame by frame: the request comes on the last frame and no earlier.
        while (requests.made.empty() && stage.nowMs() - started < 20000) {
            EXPECT_LT(clip->currentFrame(), c.frames);
            driver.frames(1);
        }
        ASSERT_EQ(playRequests(), std::vector<bool>{true});
        EXPECT_EQ(clip->currentFrame(), c.frames);
        // From frame 2 to the last, at 24 frames a second (give or take the frame the
        // narration started in).
        const double delayMs = (c.frames - 2) * 1000.0 / 24;
        EXPECT_GE(requests.made[0].atMs - started, delayMs - 1);
        EXPECT_LE(requests.made[0].atMs - started, delayMs + 1000.0 / 24 + 1);
        driver.advance(500);
        EXPECT_EQ(clip->currentFrame(), c.frames);
        EXPECT_EQ(playRequests(), std::vector<bool>{true});
        clip->removeFromParent();
    }
}

TEST_F(MusicDelay, AutomaticTurningHoldsTheClipBeforeTheMusic) {
    globalSettings::b_autoPlay_ReadMode = true;
    auto clip = place("book1_bgMusic_title_227", 26);
    clip->playWithNarration();
    driver.advance(3000);
    EXPECT_EQ(clip->currentFrame(), 25);
    EXPECT_TRUE(requests.made.empty());
}

TEST_F(MusicDelay, MusicOffRunsNoClipAndAHeldClipGoesOnWhereItWas) {
    globalSettings::BG_Ground_Music_ON = false;
    auto clip = place("book1_bgMusic_scene1_332", 38);
    clip->playWithNarration();
    driver.advance(2000);
    EXPECT_EQ(clip->currentFrame(), 1);

    globalSettings::BG_Ground_Music_ON = true;
    clip->playWithNarration();
    driver.advance(500);
    clip->hold();
    const int heldAt = clip->currentFrame();
    driver.advance(2000);
    EXPECT_EQ(clip->currentFrame(), heldAt);
    clip->playWithNarration();
    driver.advance((38 - heldAt + 1) * 1000.0 / 24 + 20);
    EXPECT_EQ(playRequests(), std::vector<bool>{true});
    // On its last frame it stays there.
    clip->playWithNarration();
    driver.advance(500);
    EXPECT_EQ(clip->currentFrame(), 38);
    EXPECT_EQ(playRequests(), std::vector<bool>{true});
}

TEST_F(MusicDelay, AResetStopsTheMusic) {
    auto clip = place("book1_bgMusic_scene2_344", 37);
    for (double playedMs : {0.0, 500.0, 2000.0}) {
        SCOPED_TRACE(playedMs);
        clip->playWithNarration();
        driver.advance(playedMs);
        requests.made.clear();
        clip->reset();
        driver.frames(1);
        EXPECT_EQ(clip->currentFrame(), 1);
        EXPECT_EQ(playRequests(), std::vector<bool>{false});
        requests.made.clear();
    }
}

// The application object's music services on the headless host, with a book 1 track in the
// install folder.
class AppMusic : public AppScenario {
protected:
    AppMusic() {
        namespace fs = std::filesystem;
        const fs::path sounds = fixture.path() / "sounds";
        const fs::path built = fs::is_symlink(sounds) ? fs::read_symlink(sounds) : fs::path();
        fs::remove(sounds);
        fs::create_directory(sounds);
        if (!built.empty())
            for (const auto& f : fs::directory_iterator(built)) fs::copy(f.path(), sounds / f.path().filename());
        rt::soundtest::writeSoundFile(sounds / "game1bkMusic.wav", rt::kMixRate, 1, rt::kMixRate / 2,
                                      [](int, int) { return book1Level; });
    }
};

TEST_F(AppMusic, TheServicesPlayAndFadeTheTrackAndTheAppEndsItAtAnyMoment) {
    for (const char* end : {"playing", "fading"}) {
        SCOPED_TRACE(end);
        resetAppClassState();
        auto run = std::make_unique<AppRun>(fixtureLaunch());
        ASSERT_TRUE(run->reach("mommyMenu1", 5000));
        auto& mixer = run->host().sound().mixer();
        globalSettings::bookToPlay = "game1";
        appServices::playBKMusic(true);
        EXPECT_TRUE(appServices::b_bkMusicPlaying);
        run->advance(1000);
        EXPECT_TRUE(main::bkgrndMusic->playing());
        EXPECT_EQ(mixer.voicesInUse(), 1);
        if (std::string(end) == "fading") {
            appServices::fadeOutMusic();
            run->advance(1500);
            EXPECT_TRUE(main::bkgrndMusic->fading());
        }
        // The app goes with its host, the music and any fade with it.
        run.reset();
        EXPECT_FALSE(main::bkgrndMusic);
    }
}

TEST_F(AppMusic, TheFadeRecordsTheMusicAsOff) {
    auto run = std::make_unique<AppRun>(fixtureLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 5000));
    globalSettings::bookToPlay = "game1";
    appServices::playBKMusic(true);
    run->advance(500);
    appServices::fadeOutMusic();
    run->advance(3000);
    EXPECT_FALSE(main::bkgrndMusic->playing());
    EXPECT_FALSE(appServices::b_bkMusicPlaying);
    EXPECT_EQ(run->host().sound().mixer().voicesInUse(), 0);
}

TEST_F(AppMusic, ADelayClipStartsTheBooksTrackUnlessTurningAutomaticallyAndItsResetStopsIt) {
    for (bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay);
        resetAppClassState();
        auto run = std::make_unique<AppRun>(fixtureLaunch());
        ASSERT_TRUE(run->reach("mommyMenu1", 5000));
        globalSettings::bookToPlay = "game1";
        globalSettings::b_autoPlay_ReadMode = autoPlay;
        rt::LibraryBuilder b;
        b.clip("book1_bgMusic_title_227").frames(26).bind("book1_bgMusic_title_227");
        auto lib = b.build();
        auto clip = std::dynamic_pointer_cast<musicDelayClip>(lib->makeClip("book1_bgMusic_title_227"));
        ASSERT_TRUE(clip);
        run->stage().root()->addChild(clip);
        run->advance(50);
        clip->playWithNarration();
        run->advance(1200);
        EXPECT_EQ(main::bkgrndMusic->playing(), !autoPlay);
        EXPECT_EQ(clip->currentFrame(), autoPlay ? 25 : 26);
        clip->reset();
        run->advance(50);
        EXPECT_FALSE(main::bkgrndMusic->playing());
        EXPECT_EQ(run->host().sound().mixer().voicesInUse(), 0);
        clip->removeFromParent();
    }
}

}  // namespace
}  // namespace app::test
