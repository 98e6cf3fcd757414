// The sample scene's whole frame on the headless host (the timeline advances, frame
// scripts and tweens run, the sound of the frame is mixed, the stage is drawn) at three
// display sizes, with incremental drawing on and off, and at 320 x 480 shown in a desktop
// window 3.2 times as large (drawn at the window's scale); and the time to load the sample
// library from its file.
//
// Reads the build's install folder (build/install, next to build/bench/).

#include <benchmark/benchmark.h>

#include "host/headless_host.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/media/render/renderer.h"

namespace {

std::filesystem::path installDir() { return host::programFolder().parent_path() / "install"; }

void BM_SampleFrame(benchmark::State& state) {
    rt::Log::instance().toNowhere();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool incremental = state.range(2) != 0;
    const double scale = state.range(3) / 100.0;
    host::HostSetup setup;
    setup.width = width;
    setup.height = height;
    setup.device = rt::desktopDeviceProfile();
    setup.installDir = installDir();
    setup.dataDir = std::filesystem::temp_directory_path() / "storybook-bench-frame";
    auto made = host::HeadlessHost::create(setup, host::libraryEntry("sample/sample.lib", "main"));
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    auto& h = *made.value();
    h.renderer().setIncremental(incremental);
    h.renderer().setStageScale(scale);
    const double period = 1000.0 / h.stage().frameRate();
    h.advance(period * 40);  // into the loop, past the first loading
    std::int64_t pixels = 0, frames = 0;
    for (auto _ : state) {
        h.advance(period);
        pixels += h.renderer().lastStats().pixelsDrawn;
        ++frames;
    }
    state.counters["drawn_share"] =
        frames ? double(pixels) / double(frames) / (double(width) * height * scale * scale) : 0;
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) +
                   (scale != 1 ? " at " + std::to_string(scale).substr(0, 4) : "") +
                   (incremental ? " incremental" : " full"));
}
BENCHMARK(BM_SampleFrame)
    ->ArgsProduct({{320}, {480}, {0, 1}, {100}})
    ->Args({768, 1024, 0, 100})
    ->Args({768, 1024, 1, 100})
    ->Args({1536, 2048, 0, 100})
    ->Args({1536, 2048, 1, 100})
    ->Args({320, 480, 0, 320})
    ->Args({320, 480, 1, 320})
    ->Unit(benchmark::kMillisecond);

void BM_LoadSampleLibrary(benchmark::State& state) {
    rt::Log::instance().toNowhere();
    const auto file = installDir() / "sample" / "sample.lib";
    for (auto _ : state) {
        auto loaded = rt::loadLibraryFile(file);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded.value());
    }
}
BENCHMARK(BM_LoadSampleLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
