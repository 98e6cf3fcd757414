// The app with its real content on the headless host: loading main.lib and making the
// application object, the whole road from the launch to the parent menu (the boot, the
// logo's frames, the download wait; virtual time, every frame drawn), and one frame of the
// parent menu at two display sizes.
//
// Reads the build's install folder (build/install, next to build/bench/).

#include <benchmark/benchmark.h>

#include "host/headless_host.h"
#include "host/storybook_app.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"

namespace {

std::filesystem::path installDir() { return host::programFolder().parent_path() / "install"; }

host::HostSetup setupFor(int width, int height) {
    host::HostSetup setup;
    setup.width = width;
    setup.height = height;
    setup.device = rt::desktopDeviceProfile();
    setup.installDir = installDir();
    setup.dataDir = std::filesystem::temp_directory_path() / "storybook-bench-app";
    return setup;
}

std::unique_ptr<host::HeadlessHost> startApp(benchmark::State& state, int width, int height) {
    rt::Log::instance().toNowhere();
    if (!host::storybookAppInstalled(installDir())) {
        state.SkipWithError("main.lib is not installed");
        return nullptr;
    }
    std::filesystem::remove_all(setupFor(width, height).dataDir);
    auto made = host::HeadlessHost::create(setupFor(width, height), host::storybookAppEntry());
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return nullptr;
    }
    return std::move(made.value());
}

bool toMenu(host::HeadlessHost& h) {
    const double period = 1000.0 / h.stage().frameRate();
    for (int frames = 0; frames < 24 * 30; ++frames) {
        if (h.rootClip()->currentLabel() == "mommyMenu1") return true;
        h.advance(period);
    }
    return false;
}

void BM_AppEntry(benchmark::State& state) {
    for (auto _ : state) {
        auto h = startApp(state, 480, 800);
        if (!h) return;
        benchmark::DoNotOptimize(h->rootClip());
    }
}
BENCHMARK(BM_AppEntry)->Unit(benchmark::kMillisecond);

void BM_RoadToTheParentMenu(benchmark::State& state) {
    for (auto _ : state) {
        auto h = startApp(state, 480, 800);
        if (!h) return;
        if (!toMenu(*h)) {
            state.SkipWithError("the parent menu was not reached");
            return;
        }
    }
}
BENCHMARK(BM_RoadToTheParentMenu)->Unit(benchmark::kMillisecond);

void BM_ParentMenuFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto h = startApp(state, width, height);
    if (!h) return;
    if (!toMenu(*h)) {
        state.SkipWithError("the parent menu was not reached");
        return;
    }
    const double period = 1000.0 / h->stage().frameRate();
    h->advance(1000);
    for (auto _ : state) h->advance(period);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_ParentMenuFrame)->Args({480, 800})->Args({768, 1024})->Args({1536, 2048})->Unit(benchmark::kMillisecond);

}  // namespace
