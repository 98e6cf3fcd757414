// Book 1 read with the parent's recordings, on the headless host with the real content: the
// data folder holds recordings written before the launch, and the "My voice" switch decides
// whether they play in place of the built narration.

#include <cmath>
#include <fstream>
#include <numbers>

#include "appbase/globalSettings.h"
#include "book/narrationClip.h"
#include "book/scene.h"
#include "book1_roads_support.h"
#include "runtime/media/sound/voice_file.h"
#include "voice/voiceRecordings.h"

namespace app::test {
namespace {

// A recording: a voiced hum of the given length.
std::vector<float> hum(double ms) {
    std::vector<float> v(static_cast<std::size_t>(ms * 44.1));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 160 * static_cast<double>(i) / 44100));
    return v;
}

class MyVoiceReading : public Book1Roads {
protected:
    static constexpr double period = 1000.0 / 24;
    static constexpr const char* page1Voice = "my_voice_book_1_page_1";
    static constexpr const char* page3Voice = "my_voice_book_1_page_3";

    // Recordings in the data folder as the store leaves them, before the app starts.
    void recordBeforeLaunch(const std::vector<std::pair<int, double>>& pages, bool switchOn, int book = 1) {
        const auto folder = data.path() / "recordings";
        std::filesystem::create_directories(folder);
        std::string index = switchOn ? "my-voice on\n" : "my-voice off\n";
        for (const auto& [page, ms] : pages) {
            const std::string name = voiceRecordings::fileName(book, page);
            ASSERT_TRUE(rt::writeVoiceFile(folder / name, hum(ms)));
            index += name + " " + std::to_string(static_cast<int>(ms)) + "\n";
        }
        writeFile("recordings/index", index);
    }
    void writeFile(const std::string& relative, const std::string& bytes) {
        std::ofstream(data.path() / relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    static int page(AppRun& run) { return std::stoi(stateOf(run)["page"]); }
    static std::shared_ptr<narrationClip> narration(AppRun& run, const char* name = "readToMe_Text") {
        return run.app().child<narrationClip>(name);
    }
    // A tap on the page's art, clear of its text band: design (100, 150).
    static void tapPage(AppRun& run) {
        const double s = std::min(run.stage().width() / 320.0, run.stage().height() / 480.0);
        const rt::Point p{100 * s + (run.stage().width() - 320 * s) / 2,
                          150 * s + (run.stage().height() - 480 * s) / 2};
        run.stage().queueTouch(0, p, rt::TouchPhase::Press);
        run.stage().queueTouch(0, p, rt::TouchPhase::Release);
        run.advance(period);
    }
    static bool reachedEnd(AppRun& run) {
        const auto& current = run.app().mySceneController->currentScene();
        return current && current->b_reachActivityEnd;
    }
    // At rest, a touch turns the page (ReadToMe); true once the next page is current.
    static bool turnByTouch(AppRun& run) {
        const int from = page(run);
        if (!untilAtRest(run)) return false;
        tapPage(run);
        return run.advanceUntil([&] { return page(run) == from + 1 && !pageTurner::isthePageAnimating; }, 4000);
    }
};

// ReadToMe with recordings on pages 1 and 3: the recorded voice there, the built narration
// on pages 2 and 4, no word highlighted under a recording. Page 3's 20 s recording outlasts
// its narration clip: the clip holds on its last frame, a touch does not turn the page, a
// deactivation stops the voice and the activation goes on from where it stopped; when the
// recording ends the page goes on as after narration, and the book's music sets in as it
// would after the built narration.
TEST_F(MyVoiceReading, ReadToMePlaysTheRecordedPagesAndWaitsForALongRecording) {
    recordBeforeLaunch({{1, 1500}, {3, 20000}}, true);
    auto run = openBook("but_read");
    run->advance(100);
    EXPECT_TRUE(playing(*run, page1Voice));
    EXPECT_EQ(playingOf(*run, "book1_text"), "");
    run->advance(300);
    ASSERT_TRUE(narration(*run));
    EXPECT_FALSE(narration(*run)->highlightedWord());

    ASSERT_TRUE(turnByTouch(*run));
    ASSERT_EQ(page(*run), 2);
    run->advance(100);
    EXPECT_EQ(playingOf(*run, "book1_text"), "book1_textRead_scene1");
    EXPECT_EQ(playingOf(*run, "my_voice"), "");
    ASSERT_TRUE(turnByTouch(*run));
    ASSERT_EQ(page(*run), 3);

    const double started = run->nowMs();
    run->advance(100);
    EXPECT_TRUE(playing(*run, page3Voice));
    EXPECT_EQ(playingOf(*run, "book1_text"), "");
    // Past the clip's 40 frames: held on its last, waiting for the voice.
    run->advance(4000);
    auto clip = narration(*run);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
    EXPECT_TRUE(clip->waitingForRecording());
    EXPECT_FALSE(reachedEnd(*run));
    // The book's music sets in after the narration; it waits for the recording too.
    EXPECT_FALSE(playing(*run, "game1bkMusic"));
    tapPage(*run);
    run->advance(1500);
    EXPECT_EQ(page(*run), 3) << "a touch turned the page during the recording";

    // Deactivated for 5 s: silent, and the wait is 5 s longer.
    run->stage().queueActivation(false);
    run->advance(period);
    EXPECT_FALSE(playing(*run, page3Voice));
    run->advance(5000);
    EXPECT_FALSE(playing(*run, page3Voice));
    run->stage().queueActivation(true);
    run->advance(2 * period);
    ASSERT_TRUE(playing(*run, page3Voice));
    for (const Voice& v : voicesOf(*run))
        if (v.name == page3Voice) {
            EXPECT_NEAR(v.pos, 5700, 300);
        }

    ASSERT_TRUE(run->advanceUntil([&] { return reachedEnd(*run) || run->nowMs() - started > 40000; }, 40000));
    EXPECT_GE(run->nowMs() - started, 20000 + 5000 - 200);
    EXPECT_FALSE(playing(*run, page3Voice));
    EXPECT_FALSE(playing(*run, "game1bkMusic"));
    // As long after the recording as after the built narration: two frames of the delay.
    run->advance(4 * period);
    EXPECT_TRUE(playing(*run, "game1bkMusic"));
    ASSERT_TRUE(turnByTouch(*run));
    ASSERT_EQ(page(*run), 4);
    run->advance(100);
    EXPECT_EQ(playingOf(*run, "book1_text"), "book1_textRead_scene3");
}

// Automatic turning waits for the recording as well: no turn before it has ended.
TEST_F(MyVoiceReading, TheAutomaticTurnComesAfterTheRecording) {
    recordBeforeLaunch({{1, 6000}}, true);
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    globalSettings::b_autoPlay_ReadMode = true;
    ASSERT_TRUE(run->openBook1("but_read"));
    const double started = run->nowMs();
    ASSERT_TRUE(run->advanceUntil([&] { return pageTurner::isthePageAnimating; }, 15000));
    EXPECT_GE(run->nowMs() - started, 6000 + 500);
}

// PlayToMe likewise: the page's recording in place of its narration, the page held until it
// ends; the hotspots wake with the page's rest after it.
TEST_F(MyVoiceReading, PlayToMePlaysTheRecordingAndHoldsThePage) {
    recordBeforeLaunch({{1, 5000}}, true);
    auto run = openBook("but_play");
    run->advance(100);
    EXPECT_TRUE(playing(*run, page1Voice));
    EXPECT_EQ(playingOf(*run, "book1_text"), "");
    run->advance(3000);
    ASSERT_TRUE(narration(*run, "playToMe_Text"));
    EXPECT_TRUE(narration(*run, "playToMe_Text")->waitingForRecording());
    EXPECT_FALSE(atRest(*run));
    const double started = run->nowMs() - 3100;
    ASSERT_TRUE(untilAtRest(*run));
    EXPECT_GE(run->nowMs() - started, 5000);
}

// Leaving the page for the menu (the home control's road) leaves nothing playing, also while
// the page waits for its recording.
TEST_F(MyVoiceReading, LeavingThePageLeavesNothingPlaying) {
    recordBeforeLaunch({{1, 8000}}, true);
    for (double at : {500.0, 3000.0}) {
        SCOPED_TRACE(at);
        auto run = openBook("but_read");
        run->advance(at);
        ASSERT_TRUE(playing(*run, page1Voice));
        run->app().resetAndClearToMenu();
        run->advance(100);
        EXPECT_EQ(run->host().soundsText(), "sounds none\n");
        run->advance(10000);
        EXPECT_EQ(run->host().soundsText(), "sounds none\n");
    }
}

// A damaged recording is skipped with a log line: the page has its built narration and the
// book goes on as without recordings.
TEST_F(MyVoiceReading, ADamagedRecordingIsSkippedForTheBuiltNarration) {
    recordBeforeLaunch({{1, 1500}, {3, 1500}}, true);
    writeFile("recordings/book1-page1.ogg", std::string(4000, 'x'));
    auto run = openBook("but_read");
    run->advance(200);
    EXPECT_EQ(playingOf(*run, "book1_text"), "book1_textRead_title");
    EXPECT_FALSE(playing(*run, page1Voice));
    EXPECT_TRUE(logged("recordings: the recording of book 1 page 1 is skipped"));
    ASSERT_TRUE(turnByTouch(*run));
    ASSERT_TRUE(turnByTouch(*run));
    run->advance(100);
    EXPECT_TRUE(playing(*run, page3Voice));  // the other recording still plays
}

// The switch off: the built narration everywhere, as if there were no recordings.
TEST_F(MyVoiceReading, TheSwitchOffKeepsTheBuiltNarration) {
    recordBeforeLaunch({{1, 1500}, {3, 1500}}, false);
    auto run = openBook("but_read");
    run->advance(100);
    EXPECT_EQ(playingOf(*run, "book1_text"), "book1_textRead_title");
    EXPECT_EQ(playingOf(*run, "my_voice"), "");
    ASSERT_TRUE(turnByTouch(*run));
    ASSERT_TRUE(turnByTouch(*run));
    run->advance(100);
    EXPECT_EQ(playingOf(*run, "book1_text"), "book1_textRead_scene2");
    EXPECT_EQ(playingOf(*run, "my_voice"), "");
}

// Book 2's pages find their own recordings, not book 1's.
TEST_F(MyVoiceReading, BookTwoPlaysItsOwnRecording) {
    recordBeforeLaunch({{1, 2000}}, true, 2);
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    run->tap("playGame2");
    ASSERT_TRUE(run->reach("mommyMenu2", 2000));
    run->tap("but_read");
    ASSERT_TRUE(run->reach("game2", 2000));
    run->advance(100);
    EXPECT_TRUE(playing(*run, "my_voice_book_2_page_1"));
    EXPECT_EQ(playingOf(*run, "book2_text"), "");
}

// What one launch saves and switches, the next launch on the same folder finds and plays.
TEST_F(MyVoiceReading, ANewLaunchKeepsTheRecordingsAndTheSwitch) {
    {
        AppRun first(realLaunch());
        ASSERT_TRUE(first.reach("mommyMenu1", 10000));
        auto* store = appServices::recordings();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->myVoiceOn());
        std::optional<rt::Status> saved;
        auto save = store->save(1, 1, hum(1200), [&](rt::Status s) { saved = s; });
        ASSERT_TRUE(first.advanceUntil([&] { return saved.has_value(); }, 2000));
        EXPECT_TRUE(*saved) << saved->error();
        store->setMyVoiceOn(true);
    }
    auto run = openBook("but_read");
    auto* store = appServices::recordings();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->myVoiceOn());
    EXPECT_EQ(store->count(1), 1);
    EXPECT_NEAR(store->durationMs(1, 1), 1200, 1);
    run->advance(100);
    EXPECT_TRUE(playing(*run, page1Voice));
}

}  // namespace
}  // namespace app::test
