/*
 * Pins down how time passes on a stage whose virtual clock moves when the driver advances it:
 * timers, frames, tweens, queued input and finished background work. Several tests append to a
 * list from callbacks and compare the whole list, so order and count are checked together. The
 * stage starts at 24 frames a second, 41.67 ms apart with the first at 0 ms, and many expected
 * values follow from that. The last tests need no stage and cover the random source, the clocks
 * and the log file.
 */
#include <cmath>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "runtime/base/log.h"
#include "stage_fixture.h"

namespace rt::test {
namespace {

class Time : public StageTest {};

TEST_F(Time, TimersRunInDueOrderAndCancelledOnesNever) {
    std::vector<std::string> calls;
    auto& timers = stage.timers();
    timers.once(30, [&] { calls.push_back("30"); });
    TimerId cancelled = timers.once(20, [&] { calls.push_back("20"); });
    timers.once(10, [&] {
        calls.push_back("10");
        timers.cancel(cancelled);  // due in the same pass, still never runs
    });
    // Due at 12, 24 and 36 ms, so its three calls fall around the timers at 10 and 30.
    TimerId rep = timers.repeat(12, [&] { calls.push_back("rep"); });
    driver.advance(40);
    timers.cancel(rep);
    EXPECT_EQ(calls, (std::vector<std::string>{"10", "rep", "rep", "30", "rep"}));
    EXPECT_FALSE(timers.pending(cancelled));
    timers.cancel(424242);  // unknown handles are fine
}

TEST_F(Time, TimersAndFramesInterleaveByDueTime) {
    std::vector<std::string> calls;
    stage.addFrameListener([&] { calls.push_back("frame@" + std::to_string(std::lround(stage.nowMs()))); });
    stage.timers().once(50, [&] { calls.push_back("timer@" + std::to_string(std::lround(stage.nowMs()))); });
    stage.timers().once(100, [&] { calls.push_back("timer@" + std::to_string(std::lround(stage.nowMs()))); });
    driver.advance(100);
    // Frames at 0, 41.7, 83.3 ms; the timers at their own times; the frame at 83.3 before 100.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame@0", "frame@42", "timer@50", "frame@83", "timer@100"}));
}

TEST_F(Time, FrameRateComesFromTheStage) {
    int frames = 0;
    stage.addFrameListener([&] { ++frames; });
    driver.advance(999);  // frames at 0, 41.7, ... 958.3 ms
    // The 25th frame would be due at 1000 ms, which is why the advance stops at 999.
    EXPECT_EQ(frames, 24);
    stage.setFrameRate(30);
    frames = 0;
    driver.advance(1000);
    EXPECT_EQ(frames, 30);
}

TEST_F(Time, FrameListenerRemovedDuringTheFrame) {
    std::vector<int> calls;
    // Filled in after the first listener is added. The lambda captures it by reference, so it
    // reads the real id once a frame runs.
    FrameListenerId second = 0;
    stage.addFrameListener([&] {
        calls.push_back(1);
        stage.removeFrameListener(second);
    });
    second = stage.addFrameListener([&] { calls.push_back(2); });
    driver.frames(2);
    // The second listener was already registered when the frame began, yet its removal counts at
    // once: two frames give 1 and 1.
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST_F(Time, TweenIsLinearAndLandsOnItsEndValueAtItsDuration) {
    std::vector<double> values;
    bool done = false;
    // 250 ms is six frame intervals, so the third falls exactly halfway and the sixth exactly on
    // the end.
    stage.tweens().start(
        0, 1, 250, [&](double v) { values.push_back(v); }, [&] { done = true; });
    driver.advance(125);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5, 1e-9);  // the frame at 125 ms is halfway
    EXPECT_FALSE(done);
    driver.advance(125);  // exactly the duration: the frame at 250 ms lands on the end
    // Compared without a tolerance: the last update has to be the end value itself, not a computed
    // near miss.
    EXPECT_EQ(values.back(), 1.0);
    EXPECT_TRUE(done);
    auto count = values.size();
    driver.advance(200);
    EXPECT_EQ(values.size(), count);  // finished tweens stay finished
}

TEST_F(Time, StoppedTweenNeitherUpdatesNorCompletes) {
    int updates = 0;
    bool done = false;
    TweenId id = stage.tweens().start(
        1, 0, 100, [&](double) { ++updates; }, [&] { done = true; });
    // One frame runs first so that the stop meets a tween under way. The 500 ms afterwards are
    // five times its length, ample for a completion to show.
    driver.frames(1);
    stage.tweens().stop(id);
    int before = updates;
    driver.advance(500);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(done);
}

TEST_F(Time, TheFrameRunsItsStepsInOrder) {
    std::vector<std::string> steps;
    LibraryBuilder b;
    b.clip("two").frames(2);
    auto clip = show(b.build(), "two");
    stage.runFrame();  // a clip put on the stage outside a frame shows its frame 1 first
    // Registered first but expected fifth, which shows that the order comes from the frame's steps
    // and not from registration.
    clip->addFrameScript(2, [&] { steps.push_back("script"); });
    stage.timers().once(0, [&] { steps.push_back("timer"); });
    stage.completions().post([&] { steps.push_back("completion"); });
    stage.queueInput([&] { steps.push_back("input"); });
    stage.addFrameListener([&] { steps.push_back("frame listener"); });
    // With a duration of 0 the tween reports once and is finished, so the second frame below has
    // no tween step.
    stage.tweens().start(0, 1, 0, [&](double) { steps.push_back("tween"); });
    stage.setRenderer([&](Stage&) { steps.push_back("render"); });
    stage.runFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"timer", "completion", "input", "frame listener", "script", "tween",
                                               "render"}));
    steps.clear();
    stage.runFrame();  // back to frame 1 (no script there); nothing else queued, and the change redraws
    EXPECT_EQ(steps, (std::vector<std::string>{"frame listener", "render"}));
}

TEST_F(Time, ActivationAndKeysReachTheRoot) {
    std::vector<std::string> calls;
    stage.root()->addEventListener(stageEvents::deactivate, [&](Event&) { calls.push_back("deactivate"); });
    stage.root()->addEventListener(stageEvents::activate, [&](Event&) { calls.push_back("activate"); });
    stage.root()->addEventListener(stageEvents::keyDown, [&](Event& e) {
        calls.push_back("key " + std::to_string(static_cast<KeyEvent&>(e).keyCode()));
    });
    // The stage counts as active from the start, so this first false is a change.
    stage.queueActivation(false);
    stage.queueActivation(false);  // no change, no event
    stage.queueKey(keys::back);
    stage.queueActivation(true);
    driver.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"deactivate", "key " + std::to_string(keys::back), "activate"}));
}

TEST_F(Time, WorkInFlightLandsBeforeTheNextFrame) {
    // begin() counts the work as in flight before the thread exists, so the frame below cannot
    // miss it.
    auto ticket = std::make_shared<CompletionQueue::Ticket>(stage.completions().begin());
    bool landed = false;
    std::thread worker([ticket, &landed] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ticket->complete([&landed] { landed = true; });
    });
    // The frame has to wait out the worker's 30 ms of real sleep. No later frame runs here, so a
    // completion that came after it would stay queued.
    driver.frames(1);
    worker.join();
    EXPECT_TRUE(landed);
    EXPECT_EQ(stage.completions().inFlight(), 0u);
}

TEST(Random, SeededSourceRepeatsAndStaysInRange) {
    Random a(7), b(7);
    // The bounds start crossed over, so the first number drawn sets both.
    double lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        double x = a.next();
        EXPECT_EQ(x, b.next());
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GE(lo, 0.0);
    EXPECT_LT(hi, 1.0);
    // Of 10000 even draws about 100 fall below 0.01 and 100 above 0.99, and the fixed seed makes
    // the outcome repeat.
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
}

TEST(Clocks, VirtualWallClockMovesWithIt) {
    // The argument is the wall time in milliseconds, while nowUs counts from 0: 2500 ms later the
    // wall shows 1000 + 2500 = 3500 and nowUs 2500000.
    VirtualClock c(1000);
    c.advanceMs(2500);
    EXPECT_EQ(c.wallMs(), 3500);
    c.setUs(1000);  // never backwards
    EXPECT_EQ(c.nowUs(), 2500000);
    RealClock r;
    EXPECT_GT(r.wallMs(), 1700000000000);
}

TEST(DebugLog, OneLinePerMessageToAFile) {
    auto path = ::testing::TempDir() + "/storybook-log-test.txt";
    // A file left by an earlier run could add its lines to the comparison.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::instance().toFile(path));
    log("first\nhalf");
    log("second");
    // Turns logging away from the file before it is read, and keeps later tests from writing to
    // it.
    Log::instance().toStderr();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"first half", "second"}));
}

}  // namespace
}  // namespace rt::test
