#pragma once
// A touch scroller on the stage for the scroller's and the version display's tests: the
// fixture's scroller clip (tests/app/fixture/scroller.lib) at (10, 40) of a 320 x 480 stage,
// the shipped fonts, the version display published as the shell does it, and helpers that
// drive a finger through the stage one frame at a time.

#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "info/scrollbar.h"
#include "info/scrollerIphone.h"
#include "info/showversionInfoFromScroller.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/text_engine.h"

namespace app::test {

class ScrollerTest : public StageAppTest {
protected:
    static constexpr double frameMs = 1000.0 / 24;
    static constexpr double windowHeight = 200;
    static constexpr rt::Point origin{10, 40};  // the scroller clip on the stage

    ScrollerTest() {
        EXPECT_TRUE(rt::installTextEngine(STORYBOOK_BINARY_DIR "/install/fonts")) << "no fonts (target fonts_install)";
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/tests/app/fixture/scroller.lib", {});
        if (!loaded.ok()) ADD_FAILURE() << loaded.error();
        else library = loaded.value();
        display = std::make_shared<showversionInfoFromScroller>(stage.root());
        showversionInfoFromScroller::theInstance = display;
    }
    ~ScrollerTest() override {
        scroller.reset();
        display.reset();
        stage.root()->removeChildren();
    }

    // Makes the scroller over a fresh scroller clip, with `html` as its text.
    void make(const std::string& html) {
        clip = library ? library->makeClip("scroller") : nullptr;
        ASSERT_TRUE(clip);
        clip->setPosition(origin.x, origin.y);
        stage.root()->addChild(clip);
        stage.runFrame();
        scroller = std::make_unique<scrollerIphone>(clip);
        scroller->setText(html);
    }
    // So many paragraphs of filler that the content is far taller than the window.
    static std::string longText(int paragraphs = 30) {
        std::string html;
        for (int i = 0; i < paragraphs; ++i)
            html += "<p>Paragraph " + std::to_string(i) + ": reading together, a page at a time.</p>";
        return html;
    }

    // The finger, in the scroller's coordinates (the window's top left is 0, 0); each step
    // lands at the next frame.
    void press(double y, double x = 150) { touch(x, y, rt::TouchPhase::Press); }
    void moveTo(double y, double x = 150) { touch(x, y, rt::TouchPhase::Move); }
    void release(double y, double x = 150) { touch(x, y, rt::TouchPhase::Release); }
    void touch(double x, double y, rt::TouchPhase phase) {
        stage.queueTouch(0, {origin.x + x, origin.y + y}, phase);
        driver.advance(frameMs);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver.advance(frameMs);
    }
    // Frames until the content stops moving (at most maxFrames); the positions it passed.
    std::vector<double> framesUntilRest(int maxFrames = 200) {
        std::vector<double> ys{contentY()};
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            if (contentY() == ys.back() && scroller->bounceDirection == scrollerIphone::rest) break;
            ys.push_back(contentY());
        }
        return ys;
    }

    double contentY() const { return scroller->scrollArea->y(); }
    double contentHeight() const { return scroller->scrollArea->bounds(clip.get()).height; }
    double barAlpha() const { return scroller->theScrollBar->theMC->alpha(); }
    bool shown(const char* item) const { return clip->childByName(item)->visible(); }

    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<showversionInfoFromScroller> display;
    std::shared_ptr<rt::Clip> clip;
    std::unique_ptr<scrollerIphone> scroller;
};

}  // namespace app::test
