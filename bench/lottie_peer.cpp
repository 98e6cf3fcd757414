// The peer benchmark: each page of book 1 (and book 2's sea page) at 1536 x 2048, frame after frame over its whole
// timeline, drawn by our renderer (the stage's frame: timeline, survey, drawing of what
// changed; or, in BM_PeerPageWholeFrames, every frame drawn whole) and by rlottie from the
// Lottie export of the same page over the same frames (tools/lottie_export). Run it on one
// core (taskset -c N); both draw on the calling thread.
//
// Frame times are processor time, so that other work on a shared core does not count.
// Counters: each side's median and 99th percentile frame (ms), their ratio (rlottie's median
// over ours), what the export left out (text boxes and pictures: rlottie then draws less than
// we do) or approximated, and how much of the picture rlottie draws otherwise than we do (the
// share of pixels more than 24 apart in a channel, worst of five frames): the figures compare
// only while that stays small.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "lottie_export.h"
#include "rlottie_draw.h"
#include "runtime/base/clock.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"

namespace {

constexpr int width = 1536;
constexpr int height = 2048;
// A page's whole timeline, and at least four seconds at the book's 24 frames a second, so
// that the ambient loops of a page of one frame come round.
constexpr int leastFrames = 96;

// A page of main.lib alone on a stage, stretched to the picture as the app fits a page. The
// library is loaded without the app's classes, so every clip plays its own timeline.
struct PageOnStage {
    PageOnStage(const std::shared_ptr<const rt::Library>& library, const char* pageName)
        : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{width, height, 24, 7}) {
        if (!library->has(pageName)) return;
        page = library->makeClip(pageName);
        page->setScaleX(width / 320.0);
        page->setScaleY(height / 480.0);
        stage.root()->addChild(page);
        stage.setRenderer([this](rt::Stage& s) { renderer.renderStage(s, picture); });
    }
    ~PageOnStage() {
        stage.setRenderer({});
        stage.root()->removeChildren();
    }

    rt::Stage stage;
    rt::Renderer renderer;
    rt::PixelImage picture;
    std::shared_ptr<rt::Clip> page;
};

std::shared_ptr<const rt::Library> mainLibrary() {
    rt::Log::instance().toNowhere();
    static auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/content/main.lib");
    return loaded.ok() ? loaded.value() : nullptr;
}

double share(const rt::PixelImage& a, const rt::PixelImage& b) {
    std::int64_t differing = 0;
    for (int y = 0; y < a.height; ++y) {
        const std::uint32_t* ra = a.row(y);
        const std::uint32_t* rb = b.row(y);
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 32; c += 8)
                worst = std::max(worst, std::abs(int((ra[x] >> c) & 0xff) - int((rb[x] >> c) & 0xff)));
            differing += worst > 24;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

// The process's processor time, every thread's: the machine may be shared, and a player that
// drew on helper threads would have that counted too.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> ms, double p) {
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(p * static_cast<double>(ms.size() - 1) + 0.5)];
}

// wholeFrames: our renderer draws every frame whole, as rlottie does, instead of only what
// changed; that compares the two drawing the same work.
void peerPage(benchmark::State& state, const char* pageName, bool wholeFrames) {
    auto library = mainLibrary();
    if (!library) {
        state.SkipWithError("content/main.lib did not load");
        return;
    }
    // The export: the page recorded over its frames as the stage drew them.
    lottie_export::LottieExport exported;
    std::vector<std::shared_ptr<rt::PixelImage>> ourCheckFrames;
    std::vector<int> checkFrames;
    int frames = 0;
    {
        PageOnStage recorded(library, pageName);
        if (!recorded.page) {
            state.SkipWithError("main.lib has no such page");
            return;
        }
        frames = std::max(leastFrames, recorded.page->totalFrames());
        checkFrames = {0, frames / 4, frames / 2, 3 * frames / 4, frames - 1};
        lottie_export::Recording recording(recorded.page, recorded.stage.root()->globalMatrix(), width, height, 24);
        recording.setBackground(recorded.renderer.background());
        for (int f = 0; f < frames; ++f) {
            recorded.stage.runFrame();
            recording.capture();
            if (std::find(checkFrames.begin(), checkFrames.end(), f) != checkFrames.end())
                ourCheckFrames.push_back(std::make_shared<rt::PixelImage>(recorded.picture));
        }
        exported = recording.write();
    }
    auto animation = lottie_export::loadLottie(exported.json);
    if (!animation) {
        state.SkipWithError("rlottie could not read the export");
        return;
    }
    rt::PixelImage theirs = *rt::PixelImage::make(width, height);
    double mismatch = 0;
    for (std::size_t i = 0; i < checkFrames.size(); ++i) {
        lottie_export::drawLottieFrame(*animation, checkFrames[i], theirs);
        mismatch = std::max(mismatch, share(*ourCheckFrames[i], theirs));
        // To look at both: STORYBOOK_PEER_PICTURES=FOLDER keeps the pictures compared.
        if (const char* folder = std::getenv("STORYBOOK_PEER_PICTURES")) {
            const std::string stem = std::string(folder) + "/" + pageName + "_" + std::to_string(checkFrames[i]);
            rt::savePng(*ourCheckFrames[i], stem + "_ours.png");
            rt::savePng(theirs, stem + "_rlottie.png");
        }
    }

    std::vector<double> ours, rlottie;
    for (auto _ : state) {
        // The same frames on a fresh stage: the timelines run as they did for the recording.
        PageOnStage measured(library, pageName);
        measured.renderer.setIncremental(!wholeFrames);
        for (int f = 0; f < frames; ++f) {
            const double t0 = cpuMs();
            measured.stage.runFrame();
            const double t1 = cpuMs();
            lottie_export::drawLottieFrame(*animation, f, theirs);
            const double t2 = cpuMs();
            ours.push_back(t1 - t0);
            rlottie.push_back(t2 - t1);
        }
        benchmark::DoNotOptimize(theirs.data.data());
        benchmark::DoNotOptimize(measured.picture.data.data());
    }
    const double oursMedian = percentile(ours, 0.5), rlottieMedian = percentile(rlottie, 0.5);
    state.counters["ours_median_ms"] = oursMedian;
    state.counters["ours_p99_ms"] = percentile(ours, 0.99);
    state.counters["rlottie_median_ms"] = rlottieMedian;
    state.counters["rlottie_p99_ms"] = percentile(rlottie, 0.99);
    state.counters["ratio"] = rlottieMedian / oursMedian;
    state.counters["mismatch"] = mismatch;
    state.counters["frames"] = frames;
    state.counters["shapes"] = exported.counts.shapes;
    state.counters["precompositions"] = exported.counts.precompositions;
    state.counters["text_boxes_left_out"] = exported.counts.textBoxes;
    state.counters["bitmaps_left_out"] = exported.counts.bitmaps + exported.counts.videoSurfaces;
    state.counters["approximated"] =
        exported.counts.unisolatedFades + exported.counts.changedDrawings + exported.counts.nestedMasks;
}

void BM_PeerPage(benchmark::State& state, const char* pageName) { peerPage(state, pageName, false); }
void BM_PeerPageWholeFrames(benchmark::State& state, const char* pageName) { peerPage(state, pageName, true); }

BENCHMARK_CAPTURE(BM_PeerPage, title, "book1_title")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene1, "book1_scene1")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene2, "book1_scene2")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene3, "book1_scene3")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene4, "book1_scene4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene6, "book1_scene6")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPage, scene7a, "book1_scene7a")->Unit(benchmark::kMillisecond)->Iterations(1);
// Book 2's sea page, its busiest.
BENCHMARK_CAPTURE(BM_PeerPage, book2_scene1, "book2_scene1")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, title, "book1_title")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene1, "book1_scene1")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene2, "book1_scene2")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene3, "book1_scene3")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene4, "book1_scene4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene6, "book1_scene6")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, scene7a, "book1_scene7a")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeerPageWholeFrames, book2_scene1, "book2_scene1")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
