// The "My voice" controls of the reading-mode screen on the real content: the button opens
// the chosen book's recording screen; the switch shows only while that book has a
// recording and sets the store's switch, which a restart keeps; and on every display the
// two sit clear of each other and of the screen's own controls.

#include <string>
#include <utility>

#include "my_voice_support.h"

namespace app::test {
namespace {

class MyVoiceControls : public MyVoiceRoad {
protected:
    // A recording made straight into the store, as the screen would hand it over.
    void saveRecording(int book, int page) {
        bool done = false;
        auto handle = store().save(book, page, tone(0.5), [&](rt::Status s) {
            EXPECT_TRUE(s) << s.error();
            done = true;
        });
        ASSERT_TRUE(run->advanceUntil([&] { return done; }, 5000));
    }
    rt::Rect box(const std::shared_ptr<rt::DisplayObject>& object) {
        return object ? object->bounds(run->stage().root().get()) : rt::Rect{};
    }
    static bool overlap(const rt::Rect& a, const rt::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_F(MyVoiceControls, TheButtonOpensTheChosenBooksScreenAndClosingItComesBack) {
    for (auto [bookButton, book] : {std::pair{"playGame1", 1}, std::pair{"playGame2", 2}}) {
        SCOPED_TRACE(bookButton);
        launch();
        toReadingMode(bookButton);
        ASSERT_TRUE(opener());
        EXPECT_FALSE(screen());
        openScreen();
        EXPECT_EQ(screen()->book(), book);
        // The screen lies over the reading-mode screen: its mode buttons take no tap.
        run->tap("but_read");
        EXPECT_EQ(run->label(), "mommyMenu2");
        std::weak_ptr<myVoiceScreen> watched = screen();
        tapOn(panel()->childByName("but_close"));
        EXPECT_FALSE(screen());
        EXPECT_TRUE(watched.expired());
        run->tap("but_read");
        EXPECT_EQ(run->label(), "game" + std::to_string(book));
    }
}

TEST_F(MyVoiceControls, TheSwitchShowsOnlyWithARecordingOfTheChosenBookAndIsKept) {
    launch();
    toReadingMode("playGame1");
    ASSERT_TRUE(voiceSwitch());
    EXPECT_FALSE(voiceSwitch()->visible());
    saveRecording(2, 3);
    // Book 2's recording does not show book 1's switch; book 1's own does, once the
    // recording screen has closed.
    openScreen();
    tapOn(panel()->childByName("but_close"));
    EXPECT_FALSE(voiceSwitch()->visible());
    saveRecording(1, 1);
    openScreen();
    tapOn(panel()->childByName("but_close"));
    ASSERT_TRUE(voiceSwitch()->visible());
    EXPECT_EQ(voiceSwitch()->currentLabel(), "off");
    EXPECT_FALSE(store().myVoiceOn());
    tapOn(voiceSwitch());
    EXPECT_EQ(voiceSwitch()->currentLabel(), "on");
    EXPECT_TRUE(store().myVoiceOn());

    // A restart keeps the switch; the other book, with a recording too, shows it on.
    launch();
    toReadingMode("playGame2");
    ASSERT_TRUE(voiceSwitch()->visible());
    EXPECT_EQ(voiceSwitch()->currentLabel(), "on");
    tapOn(voiceSwitch());
    EXPECT_FALSE(store().myVoiceOn());
    // Without the book's recordings it hides again, and the switch stays as it was left.
    store().removeBook(2);
    tapOn(run->app().child<rt::Clip>("backBut")->childByName("backArt"));
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    frame();
    toReadingMode("playGame2");
    EXPECT_FALSE(voiceSwitch()->visible());
    EXPECT_FALSE(store().myVoiceOn());
}

TEST_F(MyVoiceControls, OnEveryDisplayTheyOverlapNothing) {
    const std::pair<int, int> sizes[] = {{480, 800}, {1080, 2340}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        launch(width, height);
        saveRecording(1, 2);
        toReadingMode("playGame1");
        ASSERT_TRUE(voiceSwitch()->visible());
        const rt::Rect button = box(opener());
        const rt::Rect toggle = box(voiceSwitch()->childByName("art"));
        const rt::Rect display{0, 0, static_cast<double>(width), static_cast<double>(height)};
        for (const rt::Rect& ours : {button, toggle}) {
            EXPECT_GE(ours.x, display.x - 1e-6);
            EXPECT_GE(ours.y, display.y - 1e-6);
            EXPECT_LE(ours.x + ours.width, display.width);
            EXPECT_LE(ours.y + ours.height, display.height);
        }
        EXPECT_FALSE(overlap(button, toggle));
        auto app = run->app().shared();
        const std::pair<const char*, rt::Rect> authored[] = {
            {"book card", box(run->child("bookbkgnd"))},
            {"Read To Me", box(run->child("but_read"))},
            {"Play To Me", box(run->child("but_play"))},
            {"Back", box(run->app().child<rt::Clip>("backBut")->childByName("backArt"))},
            {"Settings", box(run->app().child<rt::Clip>("theSettingsMenu")->childByName("but_settings"))},
        };
        for (const auto& [what, theirs] : authored) {
            SCOPED_TRACE(what);
            EXPECT_FALSE(overlap(button, theirs));
            EXPECT_FALSE(overlap(toggle, theirs));
        }
    }
}

}  // namespace
}  // namespace app::test
