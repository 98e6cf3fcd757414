// The touch scroller at 1536 x 2048: one frame while a finger drags a long text (the move
// handled, the content moved, the whole display drawn), first on the app tests' fixture
// scroller (tests/app/fixture/scroller.lib: a window, a background, sixty paragraphs of text
// and a bar) fitted to the display as the app fits its reference page, then on the real
// app's play-tips tab over the parent menu (the shipped document's first tab).
//
// Reads the build's install folder (build/install, next to build/bench/).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "appbase/appPlatform.h"
#include "host/headless_host.h"
#include "host/host_setup.h"
#include "host/storybook_app.h"
#include "info/ipadInfo.h"
#include "info/tabController.h"
#include "shell/main.h"
#include "info/scrollerIphone.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/text/text_engine.h"
#include "shell/appClasses.h"

namespace {

constexpr int width = 1536;
constexpr int height = 2048;

std::string longText() {
    std::string html;
    for (int i = 0; i < 60; ++i)
        html += "<p><b>Reading together " + std::to_string(i) +
                ".</b> Let your child turn the pages, point at the pictures and tell you what happens next. "
                "<a href=\"https://example.org/tips\">More tips</a></p>";
    return html;
}

struct DraggedText {
    DraggedText() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{width, height, 24, 7}) {
        rt::Log::instance().toNowhere();
        resetAppClassState();
        appPlatform platform;
        platform.stage = &stage;
        platform.renderer = &renderer;
        appPlatform::install(std::move(platform));
        if (!rt::installTextEngine((host::programFolder().parent_path() / "install/fonts").string())) return;
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/tests/app/fixture/scroller.lib", {});
        if (!loaded.ok()) return;
        library = loaded.value();
        clip = library->makeClip("scroller");
        const double s = std::min(width / 320.0, height / 480.0);
        clip->setScale(s);
        clip->setPosition(10 * s, 40 * s);
        stage.root()->addChild(clip);
        stage.setRenderer([this](rt::Stage& st) { renderer.renderStage(st, picture); });
        stage.runFrame();
        scroller = std::make_unique<scrollerIphone>(clip);
        scroller->setText(longText());
        scale = s;
        // The finger goes down in the middle of the window, over the middle of the text, and
        // stays down.
        scroller->scrollArea->setY(-scroller->maxScroll / 2);
        stage.queueTouch(0, at(100), rt::TouchPhase::Press);
        stage.runFrame();
    }
    ~DraggedText() {
        scroller.reset();
        stage.setRenderer({});
        stage.root()->removeChildren();
        resetAppClassState();
        appPlatform::clear();
    }
    rt::Point at(double y) const { return {(10 + 150) * scale, (40 + y) * scale}; }

    rt::Stage stage;
    rt::Renderer renderer;
    rt::PixelImage picture;
    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<rt::Clip> clip;
    std::unique_ptr<scrollerIphone> scroller;
    double scale = 1;
};

void BM_ScrollerDragFrame(benchmark::State& state) {
    DraggedText t;
    if (!t.scroller || t.scroller->maxScroll <= 0) {
        state.SkipWithError("the fixture scroller did not load");
        return;
    }
    // The finger travels up and down over the window, 3 px a frame, within the text.
    double y = 100, step = -3;
    for (auto _ : state) {
        y += step;
        if (y < 10 || y > 190) step = -step;
        t.stage.queueTouch(0, t.at(y), rt::TouchPhase::Move);
        t.stage.runFrame();
        benchmark::DoNotOptimize(t.picture.data.data());
    }
    state.counters["maxScroll"] = t.scroller->maxScroll;
    const auto stats = t.renderer.lastStats();
    state.counters["drawnShare"] = stats.full ? 1.0 : double(stats.pixelsDrawn) / (double(width) * height);
}
BENCHMARK(BM_ScrollerDragFrame)->Unit(benchmark::kMillisecond);

// The real app, its play-tips tab open at 1536 x 2048 with a finger down on its text.
struct RealTab {
    explicit RealTab(benchmark::State& state) {
        rt::Log::instance().toNowhere();
        const auto install = host::programFolder().parent_path() / "install";
        if (!host::storybookAppInstalled(install)) {
            fail(state, "main.lib is not installed");
            return;
        }
        host::HostSetup setup;
        setup.width = width;
        setup.height = height;
        setup.device = *rt::emulatedDeviceProfile("android");
        setup.installDir = install;
        setup.dataDir = std::filesystem::temp_directory_path() / "storybook-bench-scroller";
        std::filesystem::remove_all(setup.dataDir);
        auto made = host::HeadlessHost::create(setup, host::storybookAppEntry());
        if (!made) {
            fail(state, made.error());
            return;
        }
        h = std::move(made.value());
        auto& app = *std::static_pointer_cast<::main>(h->rootClip());
        for (int i = 0; i < 24 * 30 && app.currentLabel() != "mommyMenu1"; ++i) frame();
        h->advance(ipadInfo::armingDelayMs + 100);
        auto panel = app.msgGestureDiag;
        if (!panel || !panel->themc) {
            fail(state, "no information panel");
            return;
        }
        // The first start offers the dialog, whose "Learn More" opens the first tab; else the
        // information button does.
        if (panel->themc->currentFrame() == tabController::dialogFrame) tap(panel->themc->childByName("learnMore"));
        else tap(app.childByName("info"));
        scrollerClip = panel->themc->child<rt::Clip>("scroller_1");
        if (!scrollerClip) {
            fail(state, "the first tab did not open");
            return;
        }
        // The window, not the clip: the clip's box holds the whole text, masked or not.
        auto window = scrollerClip->childByName("theMask");
        if (!window) {
            fail(state, "the tab's scroller has no window");
            return;
        }
        const rt::Rect r = window->bounds(h->stage().root().get());
        x = r.x + r.width / 2;
        top = r.y + r.height * 0.2;
        bottom = r.y + r.height * 0.8;
        h->stage().queueTouch(0, {x, bottom}, rt::TouchPhase::Press);
        frame();
    }
    void fail(benchmark::State& state, const std::string& why) {
        state.SkipWithError(why.c_str());
        h.reset();
    }
    void frame() { h->advance(1000.0 / h->stage().frameRate()); }
    void tap(const std::shared_ptr<rt::DisplayObject>& o) {
        if (!o) return;
        const rt::Rect r = o->bounds(h->stage().root().get());
        const rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
        h->stage().queueTouch(0, p, rt::TouchPhase::Press);
        h->stage().queueTouch(0, p, rt::TouchPhase::Release);
        for (int i = 0; i < 12; ++i) frame();
    }

    std::unique_ptr<host::HeadlessHost> h;
    std::shared_ptr<rt::Clip> scrollerClip;
    double x = 0, top = 0, bottom = 0;
};

void BM_RealTabDragFrame(benchmark::State& state) {
    RealTab t(state);
    if (!t.h) return;
    // The finger travels up and down over the window, 9 px (3 of the reference page) a frame.
    double y = t.bottom, step = -9;
    auto area = t.scrollerClip->childByName("scrollArea");
    double lowest = area->y(), highest = area->y();
    for (auto _ : state) {
        y += step;
        if (y < t.top || y > t.bottom) step = -step;
        t.h->stage().queueTouch(0, {t.x, y}, rt::TouchPhase::Move);
        t.h->stage().runFrame();
        lowest = std::min(lowest, area->y());
        highest = std::max(highest, area->y());
    }
    // How far the text moved under the finger, in reference-page pixels: not 0 if it scrolled.
    state.counters["travel"] = highest - lowest;
    // How much of the display the last frame drew again (1: a whole frame).
    const auto stats = t.h->renderer().lastStats();
    state.counters["drawnShare"] = stats.full ? 1.0 : double(stats.pixelsDrawn) / (double(width) * height);
    // Whether the last frame laid the text down from its kept picture (1) or drew it (0).
    state.counters["keptPicture"] = stats.keptPicturesReused;
    // The share of the display drawn from it alone, nothing under it drawn.
    state.counters["coverShare"] = double(stats.keptCoverPixels) / (double(width) * height);
}
BENCHMARK(BM_RealTabDragFrame)->Unit(benchmark::kMillisecond);

// The same tab with the finger held still: what the screen costs without the scroller moving.
void BM_RealTabStillFrame(benchmark::State& state) {
    RealTab t(state);
    if (!t.h) return;
    for (auto _ : state) t.h->stage().runFrame();
}
BENCHMARK(BM_RealTabStillFrame)->Unit(benchmark::kMillisecond);

}  // namespace
