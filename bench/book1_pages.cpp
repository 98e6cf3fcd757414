// Book 1 and book 2 on the real content, as the app runs it on the headless host at 1536 x 2048
// (or STORYBOOK_BENCH_SIZE) in
// "PlayToMe" (arrow mode, so a page stays until it is turned): every page from the frame it
// is reached through its intro and then two seconds at rest, and every frame of the turns
// between the pages, forward and backward, the turn's first frame (the one that starts it)
// included. A frame is one frame period of the host: scripts, sound and drawing.
//
// Each page and turn is one run of the app (started afresh when it has to go back), and its
// frames are timed one by one; the figures are counters: median, p99 and max of the frames
// in milliseconds, and for a turn each frame's time (f1, f2, ...); what the renderer's kept
// pictures did, and the share of the picture a frame drew again (drawn_share). Run it on one core
// (taskset -c N); on a shared machine the cpu_ counters (the app thread's processor time) say
// what the frames cost when the core was not theirs alone. STORYBOOK_BENCH_NO_BACKDROP=1 draws
// without the kept picture of the stage's still back, STORYBOOK_BENCH_NO_SHAPE_PICTURES=1
// without the shapes' kept pictures, STORYBOOK_BENCH_TURN_WHOLE=1 with a turn's destination
// drawn whole in the frame that starts the turn, for comparisons in the same build.
// Reads the build's install folder (build/install, next to build/bench/).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "past_first_start.h"
#include "appbase/appPlatform.h"
#include "book/pageTurner.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "host/headless_host.h"
#include "host/storybook_app.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"
#include "shell/main.h"

namespace {

// The display: 1536 x 2048, or STORYBOOK_BENCH_SIZE ("WxH") for the table's other sizes.
struct DisplaySize {
    int width = 1536, height = 2048;
};
DisplaySize displaySize() {
    DisplaySize d;
    if (const char* size = std::getenv("STORYBOOK_BENCH_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64) d = {w, h};
    }
    return d;
}
constexpr int pages = 7;
constexpr int restFrames = 48;
// A page that never comes to rest (a page still being authored) is measured this long.
constexpr double longestIntroMs = 40000;

std::filesystem::path installDir() { return host::programFolder().parent_path() / "install"; }

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of the app's thread: on a shared machine the core is not the frame's
// alone, and this is what the frame itself cost.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// A frame's time: as the clock on the wall saw it, and as the app's thread spent it; and
// what the renderer's kept pictures did in the frames.
struct FrameTimes {
    std::vector<double> wall, thread;
    int picturesMade = 0, picturesReused = 0, fromBackdrop = 0, backdropMade = 0;
    double drawnShare = 0;  // the share of the picture drawn, summed over the frames
    void add(double wallMs, double threadMs) {
        wall.push_back(wallMs);
        thread.push_back(threadMs);
        if (auto* renderer = appPlatform::get().renderer) {
            const auto stats = renderer->lastStats();
            picturesMade += stats.shapePicturesMade;
            picturesReused += stats.shapePicturesReused;
            fromBackdrop += stats.fromBackdrop ? 1 : 0;
            backdropMade += stats.backdropMade ? 1 : 0;
            const rt::PictureSize size = appPlatform::get().renderer->lastFrameSize();
            if (size.width > 0 && size.height > 0)
                drawnShare += double(stats.pixelsDrawn) / (double(size.width) * double(size.height));
        }
    }
    void append(const FrameTimes& other) {
        wall.insert(wall.end(), other.wall.begin(), other.wall.end());
        thread.insert(thread.end(), other.thread.begin(), other.thread.end());
        picturesMade += other.picturesMade;
        picturesReused += other.picturesReused;
        fromBackdrop += other.fromBackdrop;
        backdropMade += other.backdropMade;
        drawnShare += other.drawnShare;
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

void report(benchmark::State& state, const FrameTimes& frames) {
    state.counters["frames"] = static_cast<double>(frames.wall.size());
    state.counters["median_ms"] = percentile(frames.wall, 0.5);
    state.counters["p99_ms"] = percentile(frames.wall, 0.99);
    state.counters["max_ms"] = frames.wall.empty() ? 0 : *std::max_element(frames.wall.begin(), frames.wall.end());
    state.counters["cpu_median_ms"] = percentile(frames.thread, 0.5);
    state.counters["cpu_p99_ms"] = percentile(frames.thread, 0.99);
    state.counters["shape_pictures_made"] = frames.picturesMade;
    state.counters["shape_pictures_reused"] = frames.picturesReused;
    state.counters["backdrop_frames"] = frames.fromBackdrop;
    state.counters["backdrops_made"] = frames.backdropMade;
    // How much of the picture a frame drew again, on average (1: every frame whole).
    state.counters["drawn_share"] = frames.wall.empty() ? 0 : frames.drawnShare / double(frames.wall.size());
}

// One run of the app in one book, kept between benchmarks and walked from page to page.
class BookWalk {
public:
    explicit BookWalk(int book) : book_(book) {}

    // Reaches `page` at rest, unmeasured: the page's first frame is the next one. Starts the
    // app again when the walk is already past it. Empty on success, else what went wrong.
    std::string reach(int page) {
        if (!host_ || page < at_) {
            if (std::string error = start(); !error.empty()) return error;
        }
        while (at_ < page) {
            if (!turn(true, nullptr)) return "the turn to page " + std::to_string(at_ + 1) + " did not complete";
        }
        return {};
    }

    // Times the current page's frames from now until it comes to rest, then at rest. A page
    // that moves on by itself (the song page) is timed until it does, and has no rest.
    void timePage(FrameTimes& intro, FrameTimes& rest) {
        for (double waited = 0; waited < longestIntroMs && !resting() && currentPage() == at_; waited += period())
            frame(intro);
        if (currentPage() != at_) {
            at_ = currentPage();
            return;
        }
        for (int i = 0; i < restFrames; ++i) frame(rest);
    }

    // Turns forward or backward, timing every frame (the first includes the start of the
    // turn) into `frames` when given. false when the turn did not run or did not complete.
    bool turn(bool forward, FrameTimes* frames) {
        auto controller = app().mySceneController;
        if (!controller) return false;
        // Settled: at rest, with nothing of the last turn pending. A page that never rests is
        // turned from its first frame, before it moves on by itself.
        for (double waited = 0; waited < longestIntroMs && !resting() && restsSomewhere(); waited += period())
            host_->advance(period());
        const auto start = std::chrono::steady_clock::now();
        const double threadStart = threadMs();
        if (forward) controller->clickedRight();
        else controller->clickedLeft();
        auto turner = controller->mcTurn.lock();
        if (!turner || !turner->animating()) return false;
        host_->advance(period());
        if (frames) frames->add(msSince(start), threadMs() - threadStart);
        FrameTimes unused;
        for (int i = 0; i < 100 && turner->animating(); ++i) frame(frames ? *frames : unused);
        if (turner->animating()) return false;
        at_ = controller->iframeAt;
        return true;
    }

    int at() const { return at_; }

private:
    ::main& app() { return *std::static_pointer_cast<::main>(host_->rootClip()); }
    double period() { return 1000.0 / host_->stage().frameRate(); }
    void frame(FrameTimes& into) {
        const auto start = std::chrono::steady_clock::now();
        const double threadStart = threadMs();
        host_->advance(period());
        into.add(msSince(start), threadMs() - threadStart);
    }
    bool resting() {
        auto controller = app().mySceneController;
        auto page = controller ? controller->currentScene() : nullptr;
        if (!page) return false;
        // Book 2's title page rests in a loop after "activity".
        return page->atRest() || page->currentLabel() == "activityloop" ||
               (page->totalFrames() == 1 && page->b_reachActivityEnd);
    }
    int currentPage() {
        auto controller = app().mySceneController;
        return controller ? controller->iframeAt : 0;
    }
    bool restsSomewhere() {
        auto controller = app().mySceneController;
        auto page = controller ? controller->currentScene() : nullptr;
        if (!page || page->totalFrames() == 1) return true;
        for (const auto& label : page->labels())
            if (label.name == "activity" || label.name == "activity1") return true;
        return false;
    }
    bool reachLabel(const std::string& label, double maxMs) {
        for (double waited = 0; app().currentLabel() != label; waited += period()) {
            if (waited > maxMs) return false;
            host_->advance(period());
        }
        return true;
    }
    void tap(const std::string& name) {
        auto child = app().childByName(name);
        if (!child) return;
        const rt::Rect r = child->bounds(host_->stage().root().get());
        const rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
        host_->stage().queueTouch(0, p, rt::TouchPhase::Press);
        host_->stage().queueTouch(0, p, rt::TouchPhase::Release);
        host_->advance(period());
    }
    std::string start() {
        host_.reset();
        at_ = 0;
        if (!host::storybookAppInstalled(installDir())) return "main.lib is not installed";
        host::HostSetup setup;
        setup.width = displaySize().width;
        setup.height = displaySize().height;
        setup.device = rt::desktopDeviceProfile();
        setup.installDir = installDir();
        setup.dataDir = std::filesystem::temp_directory_path() / ("storybook-bench-book" + std::to_string(book_));
        recordPastFirstStart(setup.dataDir);
        auto made = host::HeadlessHost::create(setup, host::storybookAppEntry());
        if (!made) return made.error();
        host_ = std::move(made.value());
        // For a measurement without it in the same build.
        if (std::getenv("STORYBOOK_BENCH_NO_BACKDROP")) {
            if (auto* renderer = appPlatform::get().renderer) renderer->setBackdrop(false);
        }
        pageTurner::destinationInParts = std::getenv("STORYBOOK_BENCH_TURN_WHOLE") == nullptr;
        if (std::getenv("STORYBOOK_BENCH_NO_SHAPE_PICTURES")) {
            if (auto* renderer = appPlatform::get().renderer) renderer->setShapePictures(false);
        }
        if (!reachLabel("mommyMenu1", 12000)) return "the parent menu was not reached";
        // The book buttons take touches once the menu has come in.
        for (double waited = 0; waited < 1000; waited += period()) host_->advance(period());
        const std::string book = std::to_string(book_);
        tap("playGame" + book);
        if (!reachLabel("mommyMenu2", 3000)) return "the mode menu was not reached";
        tap("but_play");
        if (!reachLabel("game" + book, 3000) || !app().mySceneController) return "book " + book + " was not opened";
        at_ = 1;
        return {};
    }

    const int book_;
    std::unique_ptr<host::HeadlessHost> host_;
    int at_ = 0;
};

// One walk per book (1 or 2).
BookWalk& walk(int book) {
    static BookWalk* walks[2] = {nullptr, nullptr};
    BookWalk*& w = walks[book - 1];
    if (!w) {
        rt::Log::instance().toNowhere();
        w = new BookWalk(book);  // lives to the end of the run, after every benchmark
    }
    return *w;
}

void timePage(benchmark::State& state, int book) {
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (std::string error = walk(book).reach(page); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        // A page is reached by a turn: its first frames are the turn's last; a fresh start
        // (page 1) has already shown them.
        state.ResumeTiming();
        FrameTimes intro, rest;
        walk(book).timePage(intro, rest);
        FrameTimes all = intro;
        all.append(rest);
        report(state, all);
        state.counters["intro_median_ms"] = percentile(intro.wall, 0.5);
        state.counters["rest_median_ms"] = percentile(rest.wall, 0.5);
    }
}

void BM_Book1Page(benchmark::State& state) { timePage(state, 1); }
BENCHMARK(BM_Book1Page)->DenseRange(1, pages)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_Book2Page(benchmark::State& state) { timePage(state, 2); }
BENCHMARK(BM_Book2Page)->DenseRange(1, pages)->Iterations(1)->Unit(benchmark::kMillisecond);

void timeTurn(benchmark::State& state, int book, int from, bool forward) {
    for (auto _ : state) {
        state.PauseTiming();
        if (std::string error = walk(book).reach(from); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        FrameTimes frames;
        if (!walk(book).turn(forward, &frames)) {
            state.SkipWithError("the turn did not run to its end");
            return;
        }
        report(state, frames);
        for (std::size_t i = 0; i < frames.wall.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            state.counters["f" + n] = frames.wall[i];
            state.counters["cpu_f" + n] = frames.thread[i];
        }
    }
}

// From page N to N + 1.
void BM_Book1TurnForward(benchmark::State& state) { timeTurn(state, 1, static_cast<int>(state.range(0)), true); }
BENCHMARK(BM_Book1TurnForward)->DenseRange(1, pages - 1)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_Book2TurnForward(benchmark::State& state) { timeTurn(state, 2, static_cast<int>(state.range(0)), true); }
BENCHMARK(BM_Book2TurnForward)->DenseRange(1, pages - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// From page N to N - 1.
void BM_Book1TurnBackward(benchmark::State& state) { timeTurn(state, 1, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_Book1TurnBackward)->DenseRange(2, pages)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_Book2TurnBackward(benchmark::State& state) { timeTurn(state, 2, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_Book2TurnBackward)->DenseRange(2, pages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
