// Loading symbol libraries: the sample (file read, parse, checks, PNG decode) and a generated
// library of about 2,000 symbols, the size of a whole book, from memory and from a file; and
// making a clip whose one frame places thousands of children.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"

namespace {

// Shapes with gradients and paths, texts, and page-like clips that place them with tweens,
// labels, masks and sounds: 2,000 symbols in all.
std::string largeLibrary() {
    std::string t = "library large frameRate=24\n";
    for (int g = 0; g < 20; ++g)
        t += "gradient g" + std::to_string(g) +
             " linear from=0,0 to=0,100\n  stop 0 #cfe8f7\n  stop 0.5 #eaf4fa\n  stop 1 #fdf3e7\nend\n";
    const int shapes = 1400, texts = 200, clips = 400;
    for (int i = 0; i < shapes; ++i) {
        std::string n = std::to_string(i);
        t += "shape s" + n + "\n";
        t += "  roundRect 0 0 " + std::to_string(20 + i % 50) + " 30 8 fill=g" + std::to_string(i % 20) +
             " stroke=#7a6a9a strokeWidth=2\n";
        t += "  path \"M 0 40 C 20 10 60 10 80 40 S 140 70 160 40 L 160 80 H 0 Z\" fill=#b8e0b0\n";
        t += "  circle 30 30 12 fill=#ffd98a80\n";
        t += "end\n";
    }
    for (int i = 0; i < texts; ++i)
        t += "text t" + std::to_string(i) +
             " width=200 height=40 size=18 color=#6b5b7b html multiline wordWrap\n"
             "  line \"<p>Page text <b>" +
             std::to_string(i) + "</b></p>\"\nend\n";
    for (int i = 0; i < clips; ++i) {
        std::string n = std::to_string(i);
        t += "clip c" + n + " frames=96\n  label start 1\n  label middle 48\n";
        for (int p = 0; p < 6; ++p) {
            std::string sym(1, 's');
            sym += std::to_string((i * 6 + p) % shapes);
            t += "  place " + sym + " name=p" + std::to_string(p) + " depth=" + std::to_string(p + 1) +
                 " x=10 y=20 tween\n    key 48 x=200 rotation=30 tween\n    key 96 x=10\n";
        }
        t += "  place t" + std::to_string(i % texts) + " name=words depth=7 frames=10-96 maskedBy=p0\n";
        // Each clip holds the one before it, as pages hold their parts, in chains of 20
        // (clips nest at most 100 deep).
        if (i % 20 > 0) t += "  place c" + std::to_string(i - 1) + " name=inner depth=8 frames=1-24\n";
        t += "  sound narration" + n + " frames=1-72\nend\n";
    }
    return t;
}

void BM_LoadSample(benchmark::State& state) {
    auto path = std::filesystem::path(STORYBOOK_SOURCE_DIR) / "tests/sample/sample.lib";
    for (auto _ : state) {
        auto r = rt::loadLibraryFile(path);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(r.value());
    }
}
BENCHMARK(BM_LoadSample)->Unit(benchmark::kMicrosecond);

void BM_LoadLargeFromText(benchmark::State& state) {
    const std::string text = largeLibrary();
    rt::LoadOptions o;
    o.displayName = "large.lib";
    for (auto _ : state) {
        auto r = rt::loadLibraryText(text, o);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(r.value());
    }
    state.counters["symbols"] = 2000;
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadLargeFromText)->Unit(benchmark::kMillisecond);

void BM_LoadLargeFromFile(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / "storybook-bench-large.lib";
    std::ofstream(path, std::ios::binary) << largeLibrary();
    for (auto _ : state) {
        auto r = rt::loadLibraryFile(path);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.value());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadLargeFromFile)->Unit(benchmark::kMillisecond);

// One clip of one frame with `placements` children, each on its own depth and named.
std::string crowdedClip(int placements) {
    std::string t = "shape dot\n  rect 0 0 2 2 fill=#000000\nend\nclip crowd\n";
    for (int i = 0; i < placements; ++i) {
        std::string n = std::to_string(i);
        t += "  place dot name=d" + n + " depth=" + std::to_string(i + 1) + " x=" + std::to_string(i % 320) + "\n";
    }
    return t + "end\n";
}

void BM_LoadCrowdedClip(benchmark::State& state) {
    const std::string text = crowdedClip(static_cast<int>(state.range(0)));
    rt::LoadOptions o;
    o.displayName = "crowd.lib";
    for (auto _ : state) {
        auto r = rt::loadLibraryText(text, o);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LoadCrowdedClip)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Making the clip builds its frame: every child made, named and put on its depth.
void BM_MakeCrowdedClip(benchmark::State& state) {
    rt::LoadOptions o;
    o.displayName = "crowd.lib";
    auto r = rt::loadLibraryText(crowdedClip(static_cast<int>(state.range(0))), o);
    if (!r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    const auto library = r.value();
    for (auto _ : state) {
        auto clip = library->makeClip("crowd");
        if (!clip || clip->numChildren() != state.range(0)) {
            state.SkipWithError("the clip is not whole");
            return;
        }
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_MakeCrowdedClip)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
