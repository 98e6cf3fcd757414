// The page turner at 1536 x 2048 on the test fixture's small book (tests/app/fixture/
// bookControls.lib: pages of one colour, a one-rectangle mask sheet, a plain leaf): the start
// of a turn with its first frame (both pages drawn into pictures, then the frame drawn), and
// one frame while the leaf turns (the two full-screen pictures, one under the mask). The art
// is the least a turn draws, so these are the floor of the mechanism, not of a real page.

#include <benchmark/benchmark.h>

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "book/pageTurner.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/symbol.h"
#include "runtime/media/render/renderer.h"
#include "shell/appClasses.h"

namespace {

constexpr int width = 1536;
constexpr int height = 2048;

struct TurningBook {
    TurningBook() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{width, height, 24, 7}) {
        rt::Log::instance().toNowhere();
        resetAppClassState();
        registerAppClasses(rt::ClassRegistry::global());
        appPlatform platform;
        platform.stage = &stage;
        platform.renderer = &renderer;
        appPlatform::install(std::move(platform));
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::stageWidth = width;
        resizeForAndroid::stageHeight = height;
        globalSettings::bookToPlay = "game1";
        rt::LoadOptions options;
        options.classes = &rt::ClassRegistry::global();
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/tests/app/fixture/bookControls.lib", options);
        if (!loaded.ok()) return;
        library = loaded.value();
        book = library->makeClip("book");
        book->setScaleX(width / 320.0);
        book->setScaleY(height / 480.0);
        stage.root()->addChild(book);
        book->gotoAndStop(1);
        turner = book->child<pageTurner>("mcTurnandroid");
        if (turner) turner->setscene(book);
        stage.setRenderer([this](rt::Stage& s) { renderer.renderStage(s, picture); });
        stage.runFrame();
    }
    ~TurningBook() {
        stage.setRenderer({});
        stage.root()->removeChildren();
        resetAppClassState();
        appPlatform::clear();
    }
    // Whether the fixture loaded; if not, the benchmark is reported as failed.
    bool readyFor(benchmark::State& state) const {
        if (!turner) state.SkipWithError("the fixture library did not load");
        return turner != nullptr;
    }
    // Forward from page 1, backward from page 2, in turn.
    void start() {
        const bool forward = book->currentFrame() == 1;
        turner->turnPage(forward ? pageTurner::forward : pageTurner::backward, book->currentFrame(),
                         forward ? "2" : "1");
    }
    void finish() {
        while (turner->animating()) stage.runFrame();
    }

    rt::Stage stage;
    rt::Renderer renderer;
    rt::PixelImage picture;
    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<rt::Clip> book;
    std::shared_ptr<pageTurner> turner;
};

void BM_TurnStartAndFirstFrame(benchmark::State& state) {
    TurningBook b;
    if (!b.readyFor(state)) return;
    double drawnShare = 0;
    for (auto _ : state) {
        b.start();
        b.stage.runFrame();
        state.PauseTiming();
        drawnShare += static_cast<double>(b.renderer.lastStats().pixelsDrawn) / (width * height);
        b.finish();
        state.ResumeTiming();
    }
    state.counters["drawn"] = drawnShare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TurnStartAndFirstFrame)->Unit(benchmark::kMillisecond);

// The start alone: both pictures drawn, the containers filled, the turner sent to its first frame.
void BM_TurnStart(benchmark::State& state) {
    TurningBook b;
    if (!b.readyFor(state)) return;
    for (auto _ : state) {
        b.start();
        state.PauseTiming();
        b.finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TurnStart)->Unit(benchmark::kMillisecond);

void BM_TurnFrame(benchmark::State& state) {
    TurningBook b;
    if (!b.readyFor(state)) return;
    double drawnShare = 0;
    for (auto _ : state) {
        // Not the frames that end a turn: those draw the destination page alone.
        const int frame = b.turner->currentFrame();
        if (!b.turner->animating() || frame == 10 || frame == 19) {
            state.PauseTiming();
            b.finish();
            b.start();
            b.stage.runFrame();
            state.ResumeTiming();
        }
        b.stage.runFrame();
        drawnShare += static_cast<double>(b.renderer.lastStats().pixelsDrawn) / (width * height);
    }
    // How much of the picture a frame draws again (incremental drawing), on average.
    state.counters["drawn"] = drawnShare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TurnFrame)->Unit(benchmark::kMillisecond);

}  // namespace
