// The hidden version display: the tap sequence on a scroller's three tap areas, on the
// virtual clock; the version text and its place; the switch of the update server; and the
// state kept over a restart of the app on the same data folder.

#include <string>
#include <vector>

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "scroller_fixture.h"

namespace app::test {
namespace {

using gs = globalSettings;

class VersionDisplay : public ScrollerTest {
protected:
    VersionDisplay() { make(longText()); }

    // A tap on one of the areas, made visible as the scroller shows it: "item1" while the
    // text is at its start, the others once it has been pulled past its end.
    void tapArea(const std::string& name) {
        display->showBottomHotspots(name != "item1");
        const rt::Rect r = clip->childByName(name)->bounds(clip.get());
        press(r.y + r.height / 2, r.x + r.width / 2);
        release(r.y + r.height / 2, r.x + r.width / 2);
    }
    std::shared_ptr<rt::TextBox> shownText() { return stage.root()->child<rt::TextBox>("infoBox"); }
};

TEST_F(VersionDisplay, TheTapSequenceSwitchesTheDisplayAndTheServer) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;  // tap areas, "wait" (5100 ms), "disable"
        bool on;
    };
    const Case cases[] = {
        {"item1, item2, item3 within 5000 ms", {"item1", "item2", "item3"}, true},
        {"the same again switches back", {"item1", "item2", "item3", "item1", "item2", "item3"}, false},
        {"item3 after more than 5000 ms", {"item1", "item2", "wait", "item3"}, false},
        {"item2 twice before item3", {"item1", "item2", "item2", "item3"}, false},
        {"item2, item2, item3 without item1 completes too", {"item2", "item2", "item3"}, true},
        {"without item1 no timer limits it", {"item2", "wait", "item2", "item3"}, true},
        {"item3 first", {"item3", "item1", "item3"}, false},
        {"a completed sequence after a broken one", {"item1", "item3", "item1", "item2", "item3"}, true},
        {"disabled", {"disable", "item1", "item2", "item3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gs::restoreDefaults();
        display->cleanup();
        display->disableEnableVersionInfo(true);
        for (const std::string& step : c.steps) {
            if (step == "wait") frames(static_cast<int>(5100 / frameMs) + 1);
            else if (step == "disable") display->disableEnableVersionInfo(false);
            else tapArea(step);
        }
        EXPECT_EQ(shownText() != nullptr, c.on);
        EXPECT_EQ(gs::b_showVersionInfo, c.on);
        EXPECT_EQ(gs::theURL, c.on ? gs::testURL : gs::orginaltheURL);
        frames(static_cast<int>(5100 / frameMs) + 1);  // a pending sequence timer runs out
        EXPECT_EQ(display->idNum, 1) << "the sequence starts over";
        EXPECT_EQ(shownText() != nullptr, c.on) << "the timer's end switches nothing";
    }
}

// As a tester does it: "item1" at the start, a pull past the end, "item2", "item3".
TEST_F(VersionDisplay, TheSequenceIsMadeOnTheScrollingText) {
    EXPECT_TRUE(shown("item1"));
    EXPECT_FALSE(shown("item2"));
    const rt::Rect one = clip->childByName("item1")->bounds(clip.get());
    press(one.y + 10, one.x + 10);
    release(one.y + 10, one.x + 10);
    frames(3);
    // Pull the text past its end.
    scroller->scrollArea->setY(windowHeight - contentHeight() + 20);
    press(150);
    moveTo(100);
    moveTo(100);
    release(100);
    EXPECT_FALSE(shown("item1"));
    ASSERT_TRUE(shown("item2"));
    ASSERT_TRUE(shown("item3"));
    for (const char* name : {"item2", "item3"}) {
        const rt::Rect r = clip->childByName(name)->bounds(clip.get());
        press(r.y + 10, r.x + 10);
        release(r.y + 10, r.x + 10);
    }
    EXPECT_TRUE(shownText());
    EXPECT_EQ(gs::theURL, gs::testURL);
}

TEST_F(VersionDisplay, TheTextShowsTheVersionsTopRightAboveEverything) {
    struct Case {
        double adUpdated, playTipsUpdated;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "V3.5:RC 2 CrossCell:1 PlayTips:1"},
        {2.5, 12, "V3.5:RC 2 CrossCell:2.5 PlayTips:12"},
    };
    for (const Case& c : cases) {
        gs::adUpdated = c.adUpdated;
        gs::playTipsUpdated = c.playTipsUpdated;
        display->compareShowVersion("MIZO7305");  // the code in any case
        auto text = shownText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_TRUE(text->format().bold);
        EXPECT_EQ(text->format().size, 15);
        EXPECT_FALSE(text->selectable());
        EXPECT_NE(text->kind(), rt::TextKind::Input);
        const rt::Rect r = text->bounds(stage.root().get());
        EXPECT_EQ(r.y, 0);
        EXPECT_DOUBLE_EQ(r.x + r.width, 320);
        EXPECT_EQ(stage.root()->childIndex(text.get()), stage.root()->numChildren() - 1);
        display->compareShowVersion("mizo7305");
        EXPECT_FALSE(shownText());
    }
    // Any other text switches nothing on.
    display->compareShowVersion("mizo7306");
    EXPECT_FALSE(shownText());
    EXPECT_FALSE(gs::b_showVersionInfo);
}

TEST_F(VersionDisplay, AServerTheHostNamesWinsOverBoth) {
    showversionInfoFromScroller::runServer = "http://127.0.0.1:8/vododeror/infant/";
    gs::theURL = showversionInfoFromScroller::runServer;
    display->compareShowVersion(showversionInfoFromScroller::strToShow);
    EXPECT_TRUE(shownText());
    EXPECT_EQ(gs::theURL, showversionInfoFromScroller::runServer);
    display->compareShowVersion(showversionInfoFromScroller::strToShow);
    EXPECT_FALSE(shownText());
    EXPECT_EQ(gs::theURL, showversionInfoFromScroller::runServer);
}

// The stored state over restarts: the text at once and the updates from the test server;
// off again, the production server. A server the host names wins over both.
class VersionDisplayRestart : public AppScenario {};

TEST_F(VersionDisplayRestart, TheDisplayAndTheServerSurviveARestart) {
    {
        AppRun run(fixtureLaunch());
        ASSERT_TRUE(run);
        run.advance(500);
        EXPECT_FALSE(run.app().childByName("infoBox"));
        run.app().theshowversionInfo->compareShowVersion(showversionInfoFromScroller::strToShow);
        EXPECT_TRUE(run.app().childByName("infoBox"));
    }
    rt::Log::instance().clearMemory();
    {
        AppRun run(fixtureLaunch());
        ASSERT_TRUE(run);
        // Shown from the very start, before a frame has run.
        auto text = std::dynamic_pointer_cast<rt::TextBox>(run.app().childByName("infoBox"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), "V3.5:RC 2 CrossCell:1 PlayTips:1");
        EXPECT_EQ(gs::theURL, gs::testURL);
        run.advance(9000);
        EXPECT_TRUE(logged("download url " + std::string(updateServers::test) + "books/qe/info.xml"));
        EXPECT_FALSE(logged("download url " + std::string(updateServers::production)));
        run.app().theshowversionInfo->compareShowVersion(showversionInfoFromScroller::strToShow);
    }
    rt::Log::instance().clearMemory();
    {
        AppRun run(fixtureLaunch());
        ASSERT_TRUE(run);
        EXPECT_FALSE(run.app().childByName("infoBox"));
        EXPECT_EQ(gs::theURL, gs::orginaltheURL);
        run.advance(9000);
        EXPECT_TRUE(logged("download url " + std::string(updateServers::production) + "books/qe/info.xml"));
    }
}

}  // namespace
}  // namespace app::test
