// The whole app at 1536 x 2048 on the headless host: a tour of every page of both books in
// "PlayToMe" (turned by the arrow as soon as each page comes to rest, or by itself on the
// song page), back to the parent menu between the books as the home control does, and the
// resident memory of the process afterwards (goal: at most 100 MB). The frames of the three
// menus are timed on the way (median and p99, at three display sizes in BM_MenuFrames).
//
// Reads the build's install folder (build/install, next to build/bench/). Run it on one core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <malloc.h>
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
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/device.h"
#include "shell/main.h"

namespace {

std::filesystem::path installDir() { return host::programFolder().parent_path() / "install"; }

double residentMb(const char* field = "VmRSS:") {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024.0;
    return 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5))];
}

class Tour {
public:
    Tour(int width, int height) {
        rt::Log::instance().toNowhere();
        host::HostSetup s;
        s.width = width;
        s.height = height;
        s.device = rt::desktopDeviceProfile();
        s.installDir = installDir();
        s.dataDir = std::filesystem::temp_directory_path() / "storybook-bench-tour";
        recordPastFirstStart(s.dataDir);
        auto made = host::HeadlessHost::create(s, host::storybookAppEntry());
        if (made) host_ = std::move(made.value());
        else error = made.error();
    }
    std::string error;
    explicit operator bool() const { return host_ != nullptr; }

    ::main& app() { return *std::static_pointer_cast<::main>(host_->rootClip()); }
    double period() { return 1000.0 / host_->stage().frameRate(); }
    double frame() {
        const auto start = std::chrono::steady_clock::now();
        host_->advance(period());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    bool reach(const std::string& label, double maxMs) {
        for (double waited = 0; app().currentLabel() != label; waited += period()) {
            if (waited > maxMs) return false;
            frame();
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
    }
    // Times `frames` frames of what shows now.
    std::vector<double> time(int frames) {
        std::vector<double> out;
        for (int i = 0; i < frames; ++i) out.push_back(frame());
        return out;
    }
    // Every page of the book open now, turned forward as each comes to rest, to the
    // end-of-book menu. Empty on success.
    std::string readToTheEnd() {
        for (int turns = 0; turns < 12 && app().currentLabel() != "gamemenu"; ++turns) {
            auto controller = app().mySceneController;
            if (!controller) return "no book open";
            const int page = controller->iframeAt;
            for (double waited = 0; waited < 40000 && controller->iframeAt == page; waited += period()) {
                auto scene = controller->currentScene();
                if (scene && (scene->atRest() || scene->currentLabel() == "activityloop")) break;
                frame();
            }
            if (controller->iframeAt == page) controller->clickedRight();
            if (!reachTurnEnd(page)) return "page " + std::to_string(page) + " did not turn";
        }
        return app().currentLabel() == "gamemenu" ? std::string() : "the end-of-book menu was not reached";
    }

private:
    bool reachTurnEnd(int page) {
        for (double waited = 0; waited < 20000; waited += period()) {
            auto controller = app().mySceneController;
            auto turner = controller ? controller->mcTurn.lock() : nullptr;
            const bool turning = turner && turner->animating();
            if (app().currentLabel() == "gamemenu" || (controller && controller->iframeAt != page && !turning))
                return true;
            frame();
        }
        return false;
    }
    std::unique_ptr<host::HeadlessHost> host_;
};

void BM_EveryPageResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        Tour tour(1536, 2048);
        if (!tour) {
            state.SkipWithError(tour.error.c_str());
            return;
        }
        for (const char* book : {"1", "2"}) {
            if (!tour.reach("mommyMenu1", 20000)) return state.SkipWithError("the parent menu was not reached");
            tour.tap(std::string("playGame") + book);
            if (!tour.reach("mommyMenu2", 3000)) return state.SkipWithError("the mode menu was not reached");
            tour.tap("but_play");
            if (!tour.reach(std::string("game") + book, 3000)) return state.SkipWithError("the book did not open");
            if (std::string e = tour.readToTheEnd(); !e.empty()) return state.SkipWithError(e.c_str());
            tour.time(48);
            // Back to the parent menu, as the home control does.
            tour.app().resetAndClearToMenu();
        }
        tour.time(48);
        state.counters["resident_mb"] = residentMb();
        state.counters["peak_resident_mb"] = residentMb("VmHWM:");
        // Where it is: the allocator's blocks in use (heap and mapped) and what it holds free
        // (resident only where it has not been given back).
        const struct mallinfo2 heap = mallinfo2();
        state.counters["heap_used_mb"] = double(heap.uordblks + heap.hblkhd) / 1048576.0;
        state.counters["heap_free_mb"] = double(heap.fordblks) / 1048576.0;
        if (auto* sound = appPlatform::get().sound)
            state.counters["decoded_sound_mb"] = double(sound->bank().decodedBytes()) / 1048576.0;
    }
}
BENCHMARK(BM_EveryPageResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The three menus' frames (the parent menu, the reading-mode menu, the end-of-book menu), each
// for 4 seconds after it has settled for one.
void BM_MenuFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        Tour tour(width, height);
        if (!tour) return state.SkipWithError(tour.error.c_str());
        std::vector<double> parent, mode, end;
        if (!tour.reach("mommyMenu1", 20000)) return state.SkipWithError("the parent menu was not reached");
        tour.time(24);
        parent = tour.time(96);
        tour.tap("playGame1");
        if (!tour.reach("mommyMenu2", 3000)) return state.SkipWithError("the mode menu was not reached");
        tour.time(24);
        mode = tour.time(96);
        tour.tap("but_play");
        if (!tour.reach("game1", 3000)) return state.SkipWithError("the book did not open");
        if (std::string e = tour.readToTheEnd(); !e.empty()) return state.SkipWithError(e.c_str());
        tour.time(24);
        end = tour.time(96);
        for (auto& [name, frames] : {std::pair{"parent", &parent}, {"mode", &mode}, {"end", &end}}) {
            state.counters[std::string(name) + "_median_ms"] = percentile(*frames, 0.5);
            state.counters[std::string(name) + "_p99_ms"] = percentile(*frames, 0.99);
        }
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_MenuFrames)
    ->Args({480, 800})
    ->Args({768, 1024})
    ->Args({1536, 2048})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
