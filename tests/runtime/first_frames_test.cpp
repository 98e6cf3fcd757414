// A frame that a clip enters from code outside the timeline pass (a timer, input handlers, a
// per-frame listener) is drawn before the clip plays on: a clip put on the stage there shows
// its frame 1, a gotoAndPlay there shows its target. Read through what the renderer sees.

#include <functional>
#include <memory>
#include <vector>

#include "stage_fixture.h"

namespace rt::test {
namespace {

class FirstFrames : public StageTest {
protected:
    FirstFrames() {
        LibraryBuilder b;
        b.clip("spark").frames(6);
        lib = b.build();
        stage.setRenderer([this](Stage&) {
            if (spark && spark->onStage()) drawn.push_back(spark->currentFrame());
        });
        driver.frames(1);  // every case starts just after a frame
    }

    using Run = std::function<void(std::function<void()>)>;
    struct Source {
        const char* name;
        Run run;
        bool ontoOverlay = false;
    };
    // The places outside frame scripts from which app code changes the tree.
    std::vector<Source> outsideScripts() {
        return {
            {"a timer between frames", [this](auto fn) { stage.timers().once(10, fn); }},
            {"a timer due with the frame",
             [this](auto fn) {
                 stage.timers().once(static_cast<double>(stage.nextFrameDueUs() - stage.clock().nowUs()) / 1000, fn);
             }},
            {"input handling (touches, keys)", [this](auto fn) { stage.queueInput(fn); }},
            {"a per-frame listener",
             [this](auto fn) {
                 auto id = std::make_shared<FrameListenerId>();
                 *id = stage.addFrameListener([this, id, fn] {
                     stage.removeFrameListener(*id);
                     fn();
                 });
             }},
        };
    }

    std::shared_ptr<const Library> lib;
    std::shared_ptr<Clip> spark;
    std::vector<int> drawn;  // the spark's frame in each picture
};

TEST_F(FirstFrames, AClipAddedOutsideFrameScriptsIsDrawnOnItsFrameOne) {
    auto sources = outsideScripts();
    sources.push_back({"a timer, onto the overlay", [this](auto fn) { stage.timers().once(10, fn); }, true});
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        spark = lib->makeClip("spark");
        int frameOneRuns = 0;
        spark->addFrameScript(1, [&] { ++frameOneRuns; });
        drawn.clear();
        s.run([&] {
            (s.ontoOverlay ? stage.overlay() : std::static_pointer_cast<Container>(stage.root()))->addChild(spark);
        });
        driver.frames(3);
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(frameOneRuns, 1);
        spark->removeFromParent();
    }
}

TEST_F(FirstFrames, AJumpFromOutsideFrameScriptsIsDrawnBeforeTheClipPlaysOn) {
    auto sources = outsideScripts();
    // A jump inside the timeline pass is drawn in that same frame and is not held longer.
    sources.push_back({"a frame script", [this](auto fn) { spark->addFrameScript(2, fn); }});
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        spark = lib->makeClip("spark");
        stage.root()->addChild(spark);
        driver.frames(1);  // frame 1 drawn
        drawn.clear();
        s.run([&] { spark->gotoAndPlay(4); });
        driver.frames(3);
        EXPECT_EQ(drawn, (std::vector<int>{4, 5, 6}));
        spark->removeFromParent();
    }
}

}  // namespace
}  // namespace rt::test
