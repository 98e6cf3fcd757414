/*
 * Exercises clips built from small authored libraries: moving between frames, making and dropping
 * the children placed on them, tweening those children, running frame scripts and following sound
 * spans. A test shows a clip on the stage and moves it by jumps, whose effects are checked
 * straight after the call, or by driver frames, the first of which draws frame 1 before later ones
 * step on. Scripts write to lists, and the sound tests read what a recording sink has gathered.
 * The order they hold to is: new children and their scripts, then the clip's own script, then the
 * scripts of jumps asked for meanwhile.
 */
#include <string>
#include <vector>

#include "child_scripts.h"
#include "ease_reference.h"
#include "stage_fixture.h"

namespace rt::test {
namespace {

// Keeps the container's child order, so comparing the result checks both which children exist and
// how they are stacked.
std::vector<std::string> names(const Container& c) {
    std::vector<std::string> n;
    for (auto& k : c.children()) n.push_back(k->name());
    return n;
}

class Timeline : public StageTest {
protected:
    // "scene": 30 frames; "ball" on frames 1-10, "box" on 15-30; labels; a sound on 5-12.
    std::shared_ptr<const Library> lib = [] {
        LibraryBuilder b;
        b.rect("square", 0, 0, 10, 10);
        // The ball is a clip with four frames of its own, so tests can tell whether a child kept
        // its state while the parent moved.
        b.clip("ball").frames(4).place(1, "square", "dot", 1, 4);
        // The ball goes from x 0 on frame 1 to x 90 on frame 10, which is 10 per frame. The box is
        // the same symbol placed under another name.
        b.clip("scene")
            .frames(30)
            .label("start", 1)
            .label("middle", 7)
            .label("late", 20)
            .place(1, "ball", "ball", 1, 10)
            .key(1, 0, 0)
            .tween()
            .key(10, 90, 0)
            .place(2, "ball", "box", 15, 30)
            .sound("narration", 5, 12);
        return b.build();
    }();
};

TEST_F(Timeline, LabelsAndDestinations) {
    auto c = show(lib, "scene");
    EXPECT_EQ(c->totalFrames(), 30);
    EXPECT_EQ(c->currentLabel(), "start");
    c->gotoAndStop(9);
    EXPECT_EQ(c->currentLabel(), "middle");  // the last label at or before the frame
    // Unlike currentLabel, this looks at frame 9 alone, which carries no label; the nearest one is
    // on 7.
    EXPECT_FALSE(c->currentFrameLabel().has_value());
    c->gotoAndStop("late");
    EXPECT_EQ(c->currentFrame(), 20);
    c->gotoAndStop("12");  // a frame number written as text
    EXPECT_EQ(c->currentFrame(), 12);
    c->gotoAndStop("nowhere");  // ignored
    EXPECT_EQ(c->currentFrame(), 12);
    c->gotoAndStop(99);  // clamped
    EXPECT_EQ(c->currentFrame(), 30);
    ASSERT_EQ(c->labels().size(), 3u);
    EXPECT_EQ(c->labels()[1], (FrameLabel{"middle", 7}));
}

TEST_F(Timeline, PlaysLoopsAndStops) {
    auto c = show(lib, "scene");
    EXPECT_TRUE(c->isPlaying());
    driver.frames(2);  // frame 1 is drawn, then the clip moves on
    EXPECT_EQ(c->currentFrame(), 2);
    c->gotoAndPlay(29);
    driver.frames(3);  // 29, 30, then after the last frame back to the first
    EXPECT_EQ(c->currentFrame(), 1);
    c->stop();
    driver.frames(3);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(Timeline, ChildKeepsIdentityWithinItsPlacementAndIsNewAfterLeaving) {
    auto c = show(lib, "scene");
    // Holding this reference keeps the old child alive after the timeline drops it, so the last
    // comparison is between two live objects and cannot be fooled by a reused address.
    auto first = c->childByName("ball");
    ASSERT_TRUE(first);
    driver.frames(2);
    EXPECT_EQ(c->childByName("ball"), first);  // by playing
    c->gotoAndStop(7);
    EXPECT_EQ(c->childByName("ball"), first);  // by a jump inside the placement
    c->gotoAndStop(20);
    EXPECT_EQ(c->childByName("ball"), nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    c->gotoAndStop(7);
    auto second = c->childByName("ball");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST_F(Timeline, ChildStateSurvivesWithinPlacement) {
    auto c = show(lib, "scene");
    auto ball = c->child<Clip>("ball");
    // Moves the child's own timeline. The parent then goes from 1 to 8, inside the placement of
    // 1-10, and must neither replace the child nor reset its frame.
    ball->gotoAndStop(3);
    c->gotoAndStop(8);
    EXPECT_EQ(c->child<Clip>("ball")->currentFrame(), 3);
}

TEST_F(Timeline, TweensBetweenKeyframesUntilCodeTakesOver) {
    auto c = show(lib, "scene");
    c->gotoAndStop(4);
    auto ball = c->childByName("ball");
    // Frame 4 is three of the nine steps between the keys: 90 x 3 / 9 = 30.
    EXPECT_DOUBLE_EQ(ball->x(), 30);  // 1..10 maps 0..90
    c->gotoAndStop(10);
    EXPECT_DOUBLE_EQ(ball->x(), 90);
    ball->setY(50);  // code moves it: the timeline leaves its transform alone
    c->gotoAndStop(2);
    // Setting y alone also takes x away from the timeline, which would give 10 on frame 2.
    EXPECT_DOUBLE_EQ(ball->x(), 90);
    EXPECT_DOUBLE_EQ(ball->y(), 50);
}

TEST_F(Timeline, FramesThatKeepTheValuesLeaveTheChildAlone) {
    // A child moved by something other than code (an auto-sizing text box shifts itself)
    // stays where it went until the timeline's values change.
    LibraryBuilder b;
    b.rect("r", 0, 0, 5, 5);
    b.clip("s").frames(10).place(1, "r", "held", 1, 10).key(1, 10, 10).key(6, 40, 10);
    auto c = show(b.build(), "s");
    auto held = c->childByName("held");
    // This moves the child without counting as code taking over, unlike setY in the test above, so
    // the key on frame 6 can still move it.
    held->applyTimelineTransform(25, 10, 1, 1, 0);
    // Frames 1 to 3 share the first key's values, so x must not be written back to 10.
    driver.frames(3);
    EXPECT_DOUBLE_EQ(held->x(), 25);
    c->gotoAndStop(6);  // a new keyframe: the timeline moves it again
    EXPECT_DOUBLE_EQ(held->x(), 40);
}

TEST_F(Timeline, AnEasedTweenMovesEveryValueAlongItsCurveAndAHoldStillHolds) {
    // Eased in over frames 1-11, then held from 11 until a keyframe at 16 without a tween.
    LibraryBuilder b;
    b.rect("r", 0, 0, 5, 5);
    // The numbers after a key's frame are x, y, horizontal scale, vertical scale, rotation and
    // alpha.
    b.clip("s")
        .frames(20)
        .place(1, "r", "mover", 1, 20)
        .key(1, 0, 0, 1, 1, 0, 0)
        .tween(Ease::in())
        .key(11, 100, 50, 3, 2, 90, 1)
        .key(16, 200, 50, 3, 2, 90, 1);
    auto c = show(b.build(), "s");
    auto mover = c->childByName("mover");
    const EaseReference in(Ease::in());
    // Draws frame 1 without moving on, so the loop starts there and its step then advances the
    // clip by one frame each time.
    driver.frames(1);
    for (int f = 1; f <= 16; ++f, driver.frames(1)) {
        ASSERT_EQ(c->currentFrame(), f);
        SCOPED_TRACE("frame " + std::to_string(f));
        // Ten steps span frames 1 to 11, so frame 6 asks the curve at 0.5. From 11 the progress
        // stays at 1, and on 16 x jumps from 100 to 200 with nothing in between.
        const double e = f <= 11 ? in.at((f - 1) / 10.0) : 1;
        EXPECT_NEAR(mover->x(), f < 16 ? 100 * e : 200, 1e-4);
        EXPECT_NEAR(mover->y(), 50 * e, 1e-4);
        EXPECT_NEAR(mover->scaleX(), 1 + 2 * e, 1e-5);
        EXPECT_NEAR(mover->scaleY(), 1 + e, 1e-5);
        EXPECT_NEAR(mover->rotation(), 90 * e, 1e-4);
        EXPECT_NEAR(mover->alpha(), e, 1e-5);
    }
}

TEST_F(Timeline, AnEaseThatOvershootsCarriesTheChildPastItsKeyframe) {
    // Back-out: the curve rises above 1 before it settles, so the child passes 100 and
    // returns; its opacity, fading in along the same curve, stops at 1.
    const Ease back{0.34, 1.56, 0.64, 1};
    LibraryBuilder b;
    b.rect("r", 0, 0, 5, 5);
    // The second key gives a position alone; alpha still ends at 1, so the child fades in from 0
    // while it moves.
    b.clip("s").frames(11).place(1, "r", "mover", 1, 11).key(1, 0, 0, 1, 1, 0, 0).tween(back).key(11, 100, 0);
    auto c = show(b.build(), "s");
    const EaseReference reference(back);
    // Frame 8 is seven of the ten steps, 0.7 of the way, where this curve is already above 1.
    c->gotoAndStop(8);
    EXPECT_NEAR(c->childByName("mover")->x(), 100 * reference.at(0.7), 1e-4);
    EXPECT_GT(c->childByName("mover")->x(), 100);
    EXPECT_EQ(c->childByName("mover")->alpha(), 1);
    c->gotoAndStop(11);
    EXPECT_DOUBLE_EQ(c->childByName("mover")->x(), 100);
}

TEST_F(Timeline, ChildrenAreOrderedByDepth) {
    LibraryBuilder b;
    b.rect("r", 0, 0, 5, 5);
    // Depth 3 appears on frame 1, depth 1 on frame 2 and depth 2 on frame 3, so neither the order
    // of writing nor that of appearing gives the expected result; sorting by depth does.
    b.clip("s").frames(3).place(3, "r", "top", 1, 3).place(1, "r", "bottom", 2, 3).place(2, "r", "mid", 3, 3);
    auto c = show(b.build(), "s");
    c->addChild(std::make_shared<Shape>())->setName("code");  // code children stay above
    // "bottom" and "mid" arrive after the code's child was added and still have to slot in beneath
    // it.
    c->gotoAndStop(3);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"bottom", "mid", "top", "code"}));
}

TEST_F(Timeline, AJumpWhileAFrameIsBuiltLetsTheBuildFinishFirst) {
    LibraryBuilder b;
    b.rect("r", 0, 0, 5, 5);
    b.clip("s")
        .frames(10)
        .place(1, "r", "early", 1, 4)
        .place(2, "r", "b", 5, 6)
        .place(3, "r", "c", 5, 6)
        .place(4, "r", "late", 8, 10);
    auto c = show(b.build(), "s");
    bool jumped = false;
    c->addEventListener(events::added, [&](Event& e) {
        // The flag limits the jump to the first build of frame 5. Without it the second visit, at
        // the end of the test, would be sent to 8 again.
        if (e.targetObject()->name() != "b" || jumped) return;
        jumped = true;
        c->gotoAndStop(8);  // while frame 5 is half built: "c" is not made yet
    });
    c->gotoAndStop(5);
    EXPECT_TRUE(jumped);
    EXPECT_EQ(c->currentFrame(), 8);
    // If the jump cut into the build, a "c" made afterwards could be left here beside "late".
    EXPECT_EQ(names(*c), (std::vector<std::string>{"late"}));
    c->gotoAndStop(5);  // the bookkeeping is whole: frame 5 is built afresh
    EXPECT_EQ(names(*c), (std::vector<std::string>{"b", "c"}));
}

TEST_F(Timeline, ChildRemovedByCodeStaysAwayForItsPlacement) {
    auto c = show(lib, "scene");
    auto ball = c->childByName("ball");
    c->removeChild(ball);
    // The scene plays to frame 3, still inside the ball's placement of 1-10, so the timeline has
    // occasion to supply the child again and must not.
    driver.frames(3);
    EXPECT_EQ(c->childByName("ball"), nullptr);
}

// Scripts ------------------------------------------------------------------------------

class Scripts : public StageTest {
protected:
    std::shared_ptr<const Library> lib = [] {
        LibraryBuilder b;
        b.clip("leaf").frames(2);
        // The kid arrives on the labelled frame 5 and stays through 6, so entering 5 makes it and
        // a jump to 8 takes it away.
        b.clip("scene").frames(10).label("five", 5).place(1, "leaf", "kid", 5, 6);
        return b.build();
    }();
    // What ran, in order. Leaf writes here too, through its static pointer.
    std::vector<std::string> calls;
};

TEST_F(Scripts, RunOnEveryEntryOfTheFrame) {
    auto c = show(lib, "scene");
    int runs = 0;
    c->addFrameScript(5, [&] { ++runs; });
    driver.frames(5);  // draws frame 1, then plays through 2..5
    EXPECT_EQ(c->currentFrame(), 5);
    EXPECT_EQ(runs, 1);
    struct Jump {
        const char* name;
        std::function<void()> go;
    };
    std::vector<Jump> jumps = {
        {"frame", [&] { c->gotoAndStop(5); }},
        {"label", [&] { c->gotoAndStop("five"); }},
        {"text", [&] { c->gotoAndStop("5"); }},
        {"play", [&] { c->gotoAndPlay(5); }},
    };
    for (auto& j : jumps) {
        // Going back to 1 makes each jump a real entry; from frame 5 itself the script would not
        // run again.
        c->gotoAndStop(1);
        int before = runs;
        j.go();
        EXPECT_EQ(runs, before + 1) << j.name;
    }
    c->gotoAndStop(5);  // already there: not a new entry
    // One run from playing and four from the jumps make 5; the repeated call adds none.
    EXPECT_EQ(runs, 5);
}

TEST_F(Scripts, JumpInsideScriptRunsTargetOnceAfterwards) {
    auto c = show(lib, "scene");
    c->addFrameScript(3, [&] {
        calls.push_back("3 begins");
        // Frame 8's script waits until this one returns, hence "3 ends" before "8".
        c->gotoAndStop(8);
        calls.push_back("3 ends");
    });
    c->addFrameScript(8, [&] { calls.push_back("8"); });
    c->gotoAndStop(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"3 begins", "3 ends", "8"}));
    EXPECT_EQ(c->currentFrame(), 8);
}

TEST_F(Scripts, EveryJumpInsideAScriptRunsItsTargetAfterItInOrder) {
    auto c = show(lib, "scene");
    c->addFrameScript(3, [&] {
        calls.push_back("3");
        c->gotoAndStop(5);
        // The second jump does not replace the first: frame 5's script still runs although the
        // clip ends on 8.
        c->gotoAndStop(8);
    });
    c->addFrameScript(5, [&] { calls.push_back("5"); });
    c->addFrameScript(8, [&] { calls.push_back("8"); });
    c->gotoAndStop(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"3", "5", "8"}));
    EXPECT_EQ(c->currentFrame(), 8);
}

TEST_F(Scripts, AChildThatJumpsItsParentLeavesTheEnteredFramesScriptToRun) {
    // "kid" appears on frame 5 and sends the scene to 8, from its frame 1 script or while
    // it is being built; the scene comes to 5 by a jump or by playing.
    struct Case {
        const char* name;
        // True: the kid's own frame 1 script sends the scene on. False: a listener on the scene
        // does so as the kid is added.
        bool fromKidsScript;
        // True: the scene plays from 4 into 5. False: it jumps to 5 directly.
        bool byPlaying;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"kid's frame 1 script, jump", true, false, {"kid 1", "scene 5", "scene 8"}},
        {"kid's frame 1 script, playing", true, true, {"kid 1", "scene 5", "scene 8"}},
        {"kid being built, jump", false, false, {"scene 5", "scene 8"}},
        {"kid being built, playing", false, true, {"scene 5", "scene 8"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        auto c = show(lib, "scene");
        c->addFrameScript(5, [&] { calls.push_back("scene 5"); });
        c->addFrameScript(8, [&] { calls.push_back("scene 8"); });
        if (k.fromKidsScript) {
            // Set up on the scene beforehand, as the kid does not exist until frame 5 is reached.
            onChildFrameOne(*c, "kid", [&](Clip&) {
                calls.push_back("kid 1");
                c->gotoAndStop(8);
            });
        } else {
            c->addEventListener(events::added, [&](Event& e) {
                if (e.targetObject()->name() == "kid") c->gotoAndStop(8);
            });
        }
        if (k.byPlaying) {
            c->gotoAndPlay(4);
            // The first frame shows 4, the second enters 5 and is sent on to 8, and the third
            // shows that the scene stays there, stopped.
            driver.frames(3);
        } else {
            c->gotoAndStop(5);
        }
        // Frame 5's script runs even though the scene was told to go to 8 before that script had
        // its turn.
        EXPECT_EQ(calls, k.expected);
        EXPECT_EQ(c->currentFrame(), 8);
        EXPECT_EQ(c->numChildren(), 0);  // the kid's placement ends before 8
        // The callbacks hold c by reference, and c ends with this pass of the loop, so the scene
        // must leave the stage first. The next case also needs the stage to itself.
        c->removeFromParent();
    }
}

TEST_F(Scripts, ChainedJumpsEachRunOnce) {
    auto c = show(lib, "scene");
    c->addFrameScript(2, [&] {
        calls.push_back("2");
        c->gotoAndStop(4);
    });
    c->addFrameScript(4, [&] {
        calls.push_back("4");
        c->gotoAndPlay(6);
    });
    c->addFrameScript(6, [&] { calls.push_back("6"); });
    c->gotoAndStop(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"2", "4", "6"}));
    // The first jump stops and the last one plays; the last one decides.
    EXPECT_TRUE(c->isPlaying());
}

// A class bound to a symbol registers its scripts in its constructor.
class Leaf : public Clip {
public:
    // The script is registered during construction but reads parent() when it runs, so its text
    // tells whether the clip was attached by then.
    explicit Leaf(const ClipInit& init) : Clip(init) {
        addFrameScript(1,
                       [this] { log->push_back("leaf frame 1, has parent " + std::to_string(parent() != nullptr)); });
    }
    // Static because the timeline makes the Leaf objects, which leaves a test no moment to hand
    // each one a list. It must point to a list before a Leaf runs its frame 1.
    static inline std::vector<std::string>* log = nullptr;
};

TEST_F(Scripts, NewChildrenAreBuiltAndRunFrameOneBeforeTheParentsScript) {
    // The name has to match the one given to bind() below; through it the timeline makes a Leaf,
    // which child<Leaf> can then find.
    ClassRegistry::global().add<Leaf>("Leaf");
    LibraryBuilder b;
    b.clip("leaf").frames(2).bind("Leaf");
    b.clip("scene").frames(10).place(1, "leaf", "kid", 5, 6);
    auto c = show(b.build(), "scene");
    // In time for the jump to 5, where the first Leaf is made; the scene's frame 1 has none.
    Leaf::log = &calls;
    c->addFrameScript(5, [&] {
        auto kid = c->child<Leaf>("kid");
        calls.push_back(std::string("scene frame 5, kid ") + (kid ? "exists" : "missing"));
    });
    c->gotoAndStop(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf frame 1, has parent 1", "scene frame 5, kid exists"}));
    // The list belongs to this test's fixture and dies with it, while the static pointer lives on.
    Leaf::log = nullptr;
}

TEST_F(Scripts, CodeMadeClipRunsFrameOneWhenAdded) {
    int runs = 0;
    auto c = lib->makeClip("leaf");
    c->addFrameScript(1, [&] { ++runs; });
    // Making a clip and giving it a script enters no frame; being added to the stage does.
    EXPECT_EQ(runs, 0);
    stage.root()->addChild(c);
    EXPECT_EQ(runs, 1);
    stage.root()->addChild(c);  // already a child: no new entry
    EXPECT_EQ(runs, 1);
}

TEST_F(Scripts, ScriptThatRemovesItsClipDoesNotCrash) {
    auto c = show(lib, "scene");
    c->addFrameScript(2, [&] {
        stage.root()->removeChild(c);
        // c is captured by reference, so this drops the test's own pointer right after the root's,
        // while the clip's script is still running.
        c.reset();
    });
    driver.frames(3);
    EXPECT_EQ(stage.root()->numChildren(), 0);
}

// Sound spans ---------------------------------------------------------------------------

using Kind = RecordingSoundSink::Report::Kind;

TEST_F(Timeline, SoundSpanStartsOnItsFrameAndStopsWithTheClip) {
    auto c = show(lib, "scene");
    driver.frames(5);  // frame 5
    ASSERT_EQ(sounds.reports.size(), 1u);
    EXPECT_EQ(sounds.reports[0].kind, Kind::Start);
    EXPECT_EQ(sounds.reports[0].sound, "narration");
    EXPECT_DOUBLE_EQ(sounds.reports[0].offsetMs, 0);
    driver.frames(2);  // plays on: no new report
    EXPECT_EQ(sounds.reports.size(), 1u);
    c->stop();
    ASSERT_EQ(sounds.reports.size(), 2u);
    EXPECT_EQ(sounds.reports[1].kind, Kind::Stop);
    EXPECT_TRUE(sounds.sounding.empty());
}

TEST_F(Timeline, AClipsOwnSoundSinkTakesItsSpansAndGivesThemBack) {
    auto c = show(lib, "scene");
    RecordingSoundSink own;
    driver.frames(7);  // frame 7, two frames into the span
    ASSERT_EQ(sounds.sounding.size(), 1u);
    c->setOwnSoundSink(&own);
    // Taken over where it was: silent on the stage's sink, sounding on the clip's own.
    EXPECT_TRUE(sounds.sounding.empty());
    ASSERT_EQ(own.reports.size(), 1u);
    EXPECT_EQ(own.reports[0].kind, Kind::Start);
    // Frame 7 is two frames after the span's first, so the sound is taken over 2 x 41.67 = 83.3 ms
    // in.
    EXPECT_NEAR(own.reports[0].offsetMs, 2 * 1000.0 / 24, 1e-9);
    const auto stageReports = sounds.reports.size();
    c->stop();
    c->play();
    // Eight frames from 7 carry the clip beyond 12, the last frame of the span.
    driver.frames(8);                                // out of the span
    EXPECT_EQ(sounds.reports.size(), stageReports);  // the stage's sink heard nothing of it
    EXPECT_EQ(own.reports.back().kind, Kind::Stop);
    c->gotoAndPlay(6);
    ASSERT_EQ(own.sounding.size(), 1u);
    // Null gives the spans back to the stage's sink. It also ends the clip's use of own, a local
    // that is destroyed before the clip.
    c->setOwnSoundSink(nullptr);
    EXPECT_TRUE(own.sounding.empty());
    ASSERT_EQ(sounds.sounding.size(), 1u);
    EXPECT_EQ(sounds.reports.back().kind, Kind::Start);
    // No frame has run since the jump to 6, so the stage's sink picks up one frame into the span,
    // at 41.7 ms.
    EXPECT_NEAR(sounds.reports.back().offsetMs, 1000.0 / 24, 1e-9);
}

TEST_F(Timeline, SoundSpanFollowsJumps) {
    auto c = show(lib, "scene");
    c->gotoAndPlay(8);  // into the span: starts 3 frames in
    ASSERT_EQ(sounds.reports.size(), 1u);
    // Frame 8 less the span's first frame, 5, is three frames: 125 ms.
    EXPECT_NEAR(sounds.reports[0].offsetMs, 3 * 1000.0 / 24, 1e-9);
    c->gotoAndPlay(6);  // inside while playing: continues from the frame's position
    ASSERT_EQ(sounds.reports.size(), 2u);
    // A jump within a sounding span makes one Seek, not a Stop and a Start.
    EXPECT_EQ(sounds.reports[1].kind, Kind::Seek);
    EXPECT_NEAR(sounds.reports[1].offsetMs, 1000.0 / 24, 1e-9);
    c->gotoAndPlay(20);  // out of the span
    EXPECT_EQ(sounds.reports.back().kind, Kind::Stop);
    c->gotoAndStop(6);  // to a frame of the span, stopped: silent
    EXPECT_TRUE(sounds.sounding.empty());
}

TEST_F(Timeline, SoundSpanRestartsAtTheFrameItIsOnWithoutASkip) {
    const double frameMs = 1000.0 / 24;
    struct Case {
        const char* name;
        // The first brings the clip to frame 8, sounding or silent; the second is the call under
        // test.
        std::function<void(Clip&)> before, act;
        Kind report;
    };
    // A clip that still sounds gets a Seek. One that was stopped is silent, so its span has to
    // Start again, at the same offset.
    const Case cases[] = {
        {"gotoAndPlay to the frame it plays", [](Clip& c) { c.gotoAndPlay(8); }, [](Clip& c) { c.gotoAndPlay(8); },
         Kind::Seek},
        {"gotoAndPlay to the frame it stopped on", [](Clip& c) { c.gotoAndStop(8); }, [](Clip& c) { c.gotoAndPlay(8); },
         Kind::Start},
        {"play after stop",
         [](Clip& c) {
             c.gotoAndPlay(8);
             c.stop();
         },
         [](Clip& c) { c.play(); }, Kind::Start},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = show(lib, "scene");
        k.before(*c);
        // Drops what the preparation reported, so the one report expected below comes from the
        // call under test.
        sounds.reports.clear();
        k.act(*c);  // at once, not at the next frame
        ASSERT_EQ(sounds.reports.size(), 1u);
        EXPECT_EQ(sounds.reports[0].kind, k.report);
        EXPECT_NEAR(sounds.reports[0].offsetMs, 3 * frameMs, 1e-9);  // frame 8 of a span from 5
        driver.frames(2);  // frame 8 is drawn, then the clip plays on to 9 with its sound
        EXPECT_EQ(c->currentFrame(), 9);
        // Playing on from 8 to 9 must not start the sound a second time.
        EXPECT_EQ(sounds.reports.size(), 1u);
        EXPECT_EQ(sounds.sounding.size(), 1u);
        // Leaving the tree stops the sound, so the next case begins in silence.
        c->removeFromParent();
    }
}

TEST_F(Timeline, SoundSpanStopsWhenTheClipLeavesTheTree) {
    auto c = show(lib, "scene");
    c->gotoAndPlay(6);
    ASSERT_EQ(sounds.sounding.size(), 1u);
    stage.root()->removeChild(c);
    EXPECT_TRUE(sounds.sounding.empty());
    stage.root()->addChild(c);  // back, still playing inside the span
    ASSERT_EQ(sounds.sounding.size(), 1u);
    // The clip kept its frame 6 while it was away, so the sound resumes one frame in and not from
    // the start of the span.
    EXPECT_NEAR(sounds.reports.back().offsetMs, 1000.0 / 24, 1e-9);
}

TEST_F(Timeline, SoundSpanOfAChildStopsWhenItsParentLeavesItsPlacement) {
    LibraryBuilder b;
    // The sound lies on the child's timeline, not the page's, and its span opens on frame 1, so it
    // sounds as soon as the page is shown.
    b.clip("song").frames(40).sound("tune", 1, 40);
    b.clip("page").frames(10).place(1, "song", "song", 1, 5);
    auto c = show(b.build(), "page");
    ASSERT_EQ(sounds.sounding.size(), 1u);
    // Frame 8 is past the song's placement of 1-5: the child leaves, and its sound ends with it
    // although most of its 40 frames are still to come.
    c->gotoAndStop(8);
    EXPECT_TRUE(sounds.sounding.empty());
}

}  // namespace
}  // namespace rt::test
