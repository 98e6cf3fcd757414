// The recording screen on the real content with the virtual microphone: a take from record
// to the page's mark, the card with the page's words, meter and time left, the limit, the
// playback through the store, the deletes behind their confirmation, the microphone's
// messages, and every way of leaving that must leave nothing running.

#include <string>

#include "cover/closeAnimations.h"
#include "my_voice_support.h"

namespace app::test {
namespace {

class MyVoiceScreen : public MyVoiceRoad {
protected:
    void toScreen(const char* bookButton = "playGame1") {
        launch();
        toReadingMode(bookButton);
        openScreen();
    }
    float volumeOf(rt::VoiceId id) {
        for (const rt::VoiceInfo& v : mixer().voices())
            if (v.id == id) return v.volume;
        return -1;
    }
};

TEST_F(MyVoiceScreen, ATakeShowsThePageWordsMeterAndTimeLeftAndIsSavedOnStop) {
    toScreen();
    EXPECT_EQ(textOf(row(3), "length"), "No recording");
    EXPECT_FALSE(row(3)->childByName("recordedMark")->visible());
    EXPECT_FALSE(enabled(key(3, "but_play")));
    // Another sound of the app plays on: the take hushes it and it comes back after.
    rt::VoiceHandle other = appServices::playSound("button", 100);
    ASSERT_TRUE(other.playing());

    mic().feed(tone(4.0, 0.6f));
    tapKey(3, "but_record");
    ASSERT_EQ(screen()->current(), myVoiceScreen::activity::recording);
    EXPECT_TRUE(mic().capturing());
    EXPECT_TRUE(card()->visible());
    EXPECT_EQ(textOf(card(), "title"), "Recording: Page 3");
    // Book 1's third page: the words of its read-aloud text.
    EXPECT_EQ(textOf(card(), "words"), "Here comes Chick!");
    run->advance(2000);
    EXPECT_EQ(textOf(card(), "timeLeft"), "0:58 left");
    EXPECT_NEAR(card()->childByName("meter")->scaleX(), 0.6, 0.05);
    EXPECT_EQ(volumeOf(other.id()), 0.0f);
    // Every other key waits for the take.
    EXPECT_FALSE(enabled(key(1, "but_record")));
    EXPECT_TRUE(enabled(key(3, "but_stop")));
    mic().feedSilence();
    run->advance(500);
    EXPECT_LT(card()->childByName("meter")->scaleX(), 0.05);

    tapOn(card()->childByName("but_cardStop"));
    EXPECT_FALSE(mic().capturing());
    EXPECT_FALSE(card()->visible());
    ASSERT_TRUE(run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::idle; }, 5000));
    EXPECT_TRUE(store().has(1, 3));
    EXPECT_NEAR(store().durationMs(1, 3), 2500, 150);
    EXPECT_EQ(textOf(row(3), "length"), "0:03");
    EXPECT_TRUE(row(3)->childByName("recordedMark")->visible());
    EXPECT_TRUE(enabled(key(3, "but_play")));
    EXPECT_TRUE(enabled(key(3, "but_delete")));
    EXPECT_EQ(volumeOf(other.id()), 1.0f);
    EXPECT_FALSE(store().has(2, 3));
}

// The song page has no narration for a recording to stand in for: it takes no recording.
TEST_F(MyVoiceScreen, TheSongPageTakesNoRecording) {
    toScreen();
    EXPECT_EQ(textOf(row(6), "length"), "Its song plays");
    EXPECT_FALSE(enabled(key(6, "but_record")));
    EXPECT_TRUE(enabled(key(5, "but_record")));
    mic().feed(tone(2.0));
    tapKey(6, "but_record");
    EXPECT_EQ(screen()->current(), myVoiceScreen::activity::idle);
    EXPECT_FALSE(mic().capturing());
    run->advance(1000);
    EXPECT_FALSE(store().has(1, 6));
}

TEST_F(MyVoiceScreen, ATakeStopsItselfAtTheMinuteAndKeepsIt) {
    // The smallest display: a minute of frames to draw.
    launch(320, 480);
    toReadingMode();
    openScreen();
    mic().feed(tone(75.0, 0.3f));
    tapKey(1, "but_record");
    run->advance(59500);
    EXPECT_EQ(screen()->current(), myVoiceScreen::activity::recording);
    EXPECT_EQ(textOf(card(), "timeLeft"), "0:01 left");
    run->advance(1000);
    EXPECT_NE(screen()->current(), myVoiceScreen::activity::recording);
    EXPECT_FALSE(mic().capturing());
    ASSERT_TRUE(run->advanceUntil([&] { return store().has(1, 1); }, 5000));
    EXPECT_NEAR(store().durationMs(1, 1), voiceRecordings::limitMs, 50);
    EXPECT_EQ(textOf(row(1), "length"), "1:00");
}

TEST_F(MyVoiceScreen, PlayLoadsThePageAndHushesTheRestUntilItEndsOrIsStopped) {
    toScreen();
    recordPage(2, tone(1.5));
    rt::VoiceHandle other = appServices::playSound("button", 100);
    tapKey(2, "but_play");
    const std::string name = voiceRecordings::voiceName(1, 2);
    ASSERT_TRUE(run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::playing; }, 5000));
    EXPECT_EQ(playing(name), 1);
    EXPECT_EQ(volumeOf(other.id()), 0.0f);
    EXPECT_FALSE(enabled(key(4, "but_record")));
    // It plays to its end, then everything is as before.
    ASSERT_TRUE(run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::idle; }, 4000));
    EXPECT_EQ(playing(name), 0);
    EXPECT_EQ(volumeOf(other.id()), 1.0f);
    // Stopped halfway, the voice goes at once.
    tapKey(2, "but_play");
    ASSERT_TRUE(run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::playing; }, 5000));
    tapKey(2, "but_stop");
    EXPECT_EQ(screen()->current(), myVoiceScreen::activity::idle);
    EXPECT_EQ(playing(name), 0);
}

TEST_F(MyVoiceScreen, DeleteTakesOnePageAndDeleteAllTheBookAfterItsConfirmation) {
    launch();
    toReadingMode("playGame2");
    openScreen();
    EXPECT_EQ(screen()->book(), 2);
    EXPECT_FALSE(enabled(panel()->child<rt::Clip>("but_deleteAll")));
    for (int page : {1, 4, 7}) recordPage(page, tone(0.5));
    ASSERT_EQ(store().count(2), 3);
    tapKey(4, "but_delete");
    EXPECT_FALSE(store().has(2, 4));
    EXPECT_EQ(textOf(row(4), "length"), "No recording");
    EXPECT_EQ(store().count(2), 2);

    auto deleteAll = panel()->childByName("but_deleteAll");
    tapOn(deleteAll);
    ASSERT_TRUE(screen()->confirming());
    EXPECT_EQ(textOf(panel()->child<rt::Clip>("confirmDialog"), "question"),
              "Delete every recording of Seaside Splash?");
    // The dialog covers the pages: a tap where a key lies behind it does nothing.
    tapKey(1, "but_delete");
    EXPECT_TRUE(store().has(2, 1));
    tapOn(panel()->child<rt::Clip>("confirmDialog")->childByName("but_cancel"));
    EXPECT_FALSE(screen()->confirming());
    EXPECT_EQ(store().count(2), 2);
    tapOn(deleteAll);
    tapOn(panel()->child<rt::Clip>("confirmDialog")->childByName("but_confirmDelete"));
    EXPECT_FALSE(screen()->confirming());
    EXPECT_EQ(store().count(2), 0);
    EXPECT_FALSE(row(1)->childByName("recordedMark")->visible());
    EXPECT_FALSE(enabled(panel()->child<rt::Clip>("but_deleteAll")));
}

TEST_F(MyVoiceScreen, WithoutAMicrophoneOrItsPermissionTheScreenSaysSoAndRecordsNothing) {
    struct Case {
        rt::VirtualMicrophone::State state;
        const char* message;
        int page;
    };
    for (const Case& c : {Case{rt::VirtualMicrophone::State::none, "There is no microphone.", 5},
                          Case{rt::VirtualMicrophone::State::refused, "The microphone may not be used.", 7}}) {
        SCOPED_TRACE(c.message);
        toScreen();
        mic().setState(c.state);
        tapKey(c.page, "but_record");
        EXPECT_EQ(screen()->current(), myVoiceScreen::activity::idle);
        EXPECT_EQ(screen()->message(), c.message);
        EXPECT_TRUE(panel()->childByName("micMessage")->visible());
        EXPECT_EQ(textOf(panel(), "micMessage"), c.message);
        EXPECT_FALSE(card()->visible());
        run->advance(1000);
        EXPECT_FALSE(store().has(1, c.page));
        // Once it may be used, a take works and the message goes.
        mic().setState(rt::VirtualMicrophone::State::ready);
        recordPage(c.page, tone(0.5));
        EXPECT_EQ(screen()->message(), "");
        EXPECT_FALSE(panel()->childByName("micMessage")->visible());
    }
}

// Each way of leaving during a take: the microphone stops, the take is dropped (the page
// keeps the recording it had), nothing of the screen plays and, where the screen goes,
// nothing of it is left.
TEST_F(MyVoiceScreen, LeavingAtAnyMomentStopsEverythingAndLeavesNothingRunning) {
    enum class way { closeButton, backKey, cover, deactivation, bookChosen };
    struct Case {
        const char* what;
        way how;
        bool screenGoes;
    };
    const Case cases[] = {
        {"the close button", way::closeButton, true},
        {"the Back key", way::backKey, true},
        {"the cover closing", way::cover, true},
        {"the app going to the background", way::deactivation, false},
        {"the reading-mode frame left", way::bookChosen, true},
    };
    for (const Case& c : cases) {
        for (bool listening : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (listening ? ", playing" : ", recording"));
            toScreen();
            recordPage(5, tone(1.0));
            const double before = store().durationMs(1, 5);
            std::weak_ptr<myVoiceScreen> watched = screen();
            if (listening) {
                tapKey(5, "but_play");
                ASSERT_TRUE(
                    run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::playing; }, 5000));
            } else {
                mic().feed(tone(10.0));
                tapKey(5, "but_record");
                run->advance(500);
                ASSERT_TRUE(mic().capturing());
            }
            switch (c.how) {
                case way::closeButton:
                    tapOn(panel()->childByName("but_close"));
                    break;
                case way::backKey:
                    run->key(rt::keys::back);
                    break;
                case way::cover:
                    run->key(rt::keys::cover);
                    break;
                case way::deactivation:
                    run->stage().queueActivation(false);
                    frame();
                    break;
                case way::bookChosen:
                    run->app().gotoAndStop("game1");
                    frame();
                    break;
            }
            frame();
            EXPECT_FALSE(mic().capturing());
            EXPECT_EQ(playing(voiceRecordings::voiceName(1, 5)), 0);
            if (c.screenGoes) {
                EXPECT_TRUE(watched.expired());
            } else {
                ASSERT_FALSE(watched.expired());
                EXPECT_EQ(watched.lock()->current(), myVoiceScreen::activity::idle);
                EXPECT_FALSE(card()->visible());
            }
            run->advance(2000);
            EXPECT_EQ(store().durationMs(1, 5), before);
            EXPECT_FALSE(mic().capturing());
            if (c.how == way::cover) run->key(rt::keys::cover);
        }
    }
}

}  // namespace
}  // namespace app::test
