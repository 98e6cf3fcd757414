// The runtime core's hot paths: one frame of a tree of playing clips (timelines advance,
// children come and go with their placements, frame scripts run), finding the touch
// target in a tree of many shapes, and dispatching a bubbling event down a deep path.

#include <benchmark/benchmark.h>

#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"

namespace {

using namespace rt;

std::shared_ptr<const Library> benchLibrary() {
    LibraryBuilder b;
    b.rect("square", 0, 0, 8, 8, 0x88aacc);
    // A 24-frame clip: one child for the whole loop, one that comes and goes, a tween.
    b.clip("spinner")
        .frames(24)
        .label("loop", 1)
        .place(1, "square", "body", 1, 24)
        .key(1, 0, 0)
        .tween()
        .key(24, 20, 10, 1.5, 1.5, 90, 0.5)
        .place(2, "square", "blink", 6, 12);
    return b.build();
}

void BM_FramePlayingClips(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1});
    auto lib = benchLibrary();
    int scripts = 0;
    // Groups of 10 under 200 containers, as pages nest their clips.
    for (int g = 0; g < count / 10; ++g) {
        auto group = std::make_shared<Container>();
        stage.root()->addChild(group);
        for (int i = 0; i < 10; ++i) {
            auto c = lib->makeClip("spinner");
            c->setName("c");
            c->addFrameScript(12, [&scripts] { ++scripts; });
            group->addChild(c);
        }
    }
    for (auto _ : state) stage.runFrame();
    state.counters["clips"] = count;
    state.counters["scripts/frame"] = benchmark::Counter(scripts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FramePlayingClips)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_HitTestShapes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1});
    // A grid of rounded buttons (container + shape), 40 x 50.
    for (int i = 0; i < count; ++i) {
        auto button = std::make_shared<Container>();
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x336699);
        s->graphics().drawRoundRect(0, 0, 7, 8, 3);
        button->addChild(s);
        button->setPosition((i % 40) * 8.0, (i / 40) * 9.6);
        stage.root()->addChild(button);
    }
    double x = 0;
    for (auto _ : state) {
        x = x > 316 ? 1 : x + 3.3;
        benchmark::DoNotOptimize(stage.touch().targetAt({x, 240}));
    }
    state.counters["shapes"] = count;
}
BENCHMARK(BM_HitTestShapes)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A bubbling event dispatched to the deepest of a chain of containers, each with a capture
// and a plain listener of its type and one of another type, as nested screens and buttons
// have.
void BM_DispatchDeepPath(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1});
    std::shared_ptr<Container> deepest = stage.root();
    int calls = 0;
    for (int i = 0; i < depth; ++i) {
        auto c = std::make_shared<Container>();
        c->addEventListener("ping", [&](Event&) { ++calls; });
        c->addEventListener(
            "ping", [&](Event&) { ++calls; }, true);
        c->addEventListener("other", [&](Event&) { ++calls; });
        deepest->addChild(c);
        deepest = c;
    }
    for (auto _ : state) {
        Event e("ping", true);
        deepest->dispatchEvent(e);
    }
    benchmark::DoNotOptimize(calls);
    state.counters["depth"] = depth;
}
BENCHMARK(BM_DispatchDeepPath)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
