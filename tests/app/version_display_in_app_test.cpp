// The hidden version display on the real content, as a tester reaches it: the play-tips tab's
// first tap area at the text's start, the text pulled past its end, the other two areas;
// then a restart on the same data folder.

#include "info_panel_support.h"
#include "info/showversionInfoFromScroller.h"

namespace app::test {
namespace {

using gs = globalSettings;

class VersionDisplayInApp : public InfoPanelRoad {
protected:
    std::shared_ptr<rt::Clip> scroller() { return inPanel("scroller_1"); }
    std::shared_ptr<rt::DisplayObject> area(const char* name) { return scroller()->childByName(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The finger on the tab's window, from one height of it to another (fractions of its box).
    void pull(double fromY, double toY) {
        const rt::Rect w = scroller()->childByName("theMask")->bounds(run->stage().root().get());
        const double x = w.x + w.width / 2;
        run->stage().queueTouch(0, {x, w.y + w.height * fromY}, rt::TouchPhase::Press);
        frame();
        for (int step = 1; step <= 6; ++step) {
            run->stage().queueTouch(0, {x, w.y + w.height * (fromY + (toY - fromY) * step / 6)}, rt::TouchPhase::Move);
            frame();
        }
        run->stage().queueTouch(0, {x, w.y + w.height * toY}, rt::TouchPhase::Move);  // come to rest
        frame();
        run->stage().queueTouch(0, {x, w.y + w.height * toY}, rt::TouchPhase::Release);
        frames(30);
    }
};

TEST_F(VersionDisplayInApp, TheSequenceOnThePlayTipsTabSwitchesTheServerAndOutlivesARestart) {
    launch("android");  // a first start: the dialog, whose "Learn More" opens the tab
    tapOn(inPanel("learnMore"));
    ASSERT_EQ(panelFrame(), 3);
    ASSERT_TRUE(scroller());
    EXPECT_TRUE(area("item1")->visible());
    EXPECT_FALSE(area("item2")->visible());
    tapOn(area("item1"));
    // Near the text's end (the rest of the way is the fixture tests' business), then a pull
    // past it, all within the 5000 ms of the sequence.
    auto content = scroller()->childByName("scrollArea");
    content->setY(scroller()->childByName("theMask")->height() - content->height() + 40);
    pull(0.9, 0.4);
    EXPECT_EQ(content->y(), scroller()->childByName("theMask")->height() - content->height());
    ASSERT_TRUE(area("item2")->visible());
    EXPECT_FALSE(area("item1")->visible());
    tapOn(area("item2"));
    EXPECT_FALSE(run->app().childByName("infoBox"));
    tapOn(area("item3"));
    ASSERT_TRUE(run->app().childByName("infoBox"));
    EXPECT_EQ(gs::theURL, gs::testURL);

    launch();
    auto text = std::dynamic_pointer_cast<rt::TextBox>(run->app().childByName("infoBox"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), showversionInfoFromScroller::versionText());
    EXPECT_EQ(gs::theURL, gs::testURL);
}

}  // namespace
}  // namespace app::test
