// The renderer alone: one frame of a scene of typical complexity (200 shapes with
// gradients and strokes, a faded group, a masked group, a few pictures; 12 small shapes
// move every frame) at a phone, a tablet and a large tablet size, drawn whole every frame
// or only where it changed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "runtime/display/bitmap.h"
#include "runtime/display/shape.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"

namespace {

using namespace rt;

std::vector<GradientStop> twoStops(std::uint32_t a, std::uint32_t b) { return {{0, {a, 1}}, {1, {b, 1}}}; }

std::shared_ptr<Shape> pathShape(std::vector<PathSegment> segs, Fill fill, double strokeWidth = 0) {
    auto data = std::make_shared<ShapeData>();
    ShapePath p;
    p.segments = std::move(segs);
    p.fill = std::move(fill);
    p.stroke.width = strokeWidth;
    p.stroke.color = {0x264653, 1};
    data->paths.push_back(std::move(p));
    return std::make_shared<Shape>(data);
}

struct Scene {
    std::vector<std::shared_ptr<DisplayObject>> movers;
};

// Built in a 320 x 480 frame and scaled to the stage, as the app fits its pages.
Scene buildScene(Stage& stage) {
    Scene scene;
    std::mt19937 rng(7);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const std::uint32_t palette[] = {0xe76f51, 0xf4a261, 0xe9c46a, 0x2a9d8f, 0x264653, 0xa8dadc, 0x6d597a};
    auto colour = [&] { return palette[rng() % 7]; };

    auto art = std::make_shared<Container>();
    art->setScale(std::min(stage.width() / 320.0, stage.height() / 480.0));
    stage.root()->addChild(art);
    art->addChild(
        pathShape(geometry::rect(0, 0, 320, 480), Fill::linear({0, 0}, {0, 480}, twoStops(0xfdf6e3, 0xa8dadc))));
    for (int i = 0; i < 180; ++i) {
        double x = uniform(0, 300), y = uniform(0, 460), s = uniform(10, 50);
        std::shared_ptr<Shape> shape;
        switch (i % 3) {
            case 0:
                shape = pathShape(geometry::roundRect(x, y, s, s * 0.7, s * 0.2),
                                  Fill::linear({x, y}, {x + s, y + s}, twoStops(colour(), colour())), 1.5);
                break;
            case 1:
                shape = pathShape(geometry::ellipse(x, y, s / 2, s / 2),
                                  Fill::radial({x, y}, s / 2, twoStops(0xffffff, colour())));
                break;
            default:
                shape = pathShape(geometry::ellipse(x, y, s / 2, s / 3), Fill::solid(colour()), 2);
                break;
        }
        art->addChild(shape);
    }
    // A faded group and a masked group, as pages have.
    auto faded = std::make_shared<Container>();
    for (int i = 0; i < 4; ++i)
        faded->addChild(pathShape(geometry::ellipse(60 + i * 20, 400, 30, 30), Fill::solid(colour())));
    faded->setAlpha(0.6);
    art->addChild(faded);
    auto masked = std::make_shared<Container>();
    for (int i = 0; i < 4; ++i)
        masked->addChild(pathShape(geometry::rect(180 + i * 25, 360, 25, 100), Fill::solid(colour())));
    auto window = art->addChild(pathShape(geometry::ellipse(230, 410, 45, 45), Fill::solid(0)));
    masked->setMask(window);
    art->addChild(masked);
    auto tile = PixelImage::make(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) tile->row(y)[x] = 0xff000000u | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8);
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<Bitmap>(tile, true);
        b->setPosition(20 + i * 100, 20);
        b->setScale(1.5);
        b->setRotation(i * 10);
        art->addChild(b);
    }
    // Sparkles that move every frame.
    for (int i = 0; i < 12; ++i) {
        auto s = pathShape(geometry::ellipse(0, 0, 6, 6), Fill::radial({0, 0}, 6, twoStops(0xffffff, 0xe9c46a)));
        s->setPosition(30 + i * 22, 240);
        art->addChild(s);
        scene.movers.push_back(s);
    }
    return scene;
}

void BM_RenderFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool incremental = state.range(2) != 0;
    const bool medium = state.range(3) != 0;
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{w, h, 24, 1});
    Scene scene = buildScene(stage);
    Renderer renderer;
    renderer.setIncremental(incremental);
    renderer.setQuality(medium ? RenderQuality::Medium : RenderQuality::High);
    PixelImage frame;
    renderer.renderStage(stage, frame);  // the first frame is always whole
    std::int64_t frames = 0, pixels = 0;
    for (auto _ : state) {
        ++frames;
        for (std::size_t i = 0; i < scene.movers.size(); ++i) {
            auto& m = scene.movers[i];
            double t = double(frames) * 0.2 + double(i);
            m->setY(240 + 12 * std::sin(t));
        }
        renderer.renderStage(stage, frame);
        pixels += renderer.lastStats().pixelsDrawn;
        benchmark::DoNotOptimize(frame.data.data());
    }
    state.counters["drawn%"] = frames ? 100.0 * double(pixels) / double(frames) / (double(w) * h) : 0;
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (incremental ? " incremental" : " whole frames") +
                   (medium ? ", medium quality" : ""));
}
// Arguments: width, height, incremental, medium quality.
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{320}, {480}, {0, 1}, {0}})
    ->ArgsProduct({{768}, {1024}, {0, 1}, {0, 1}})
    ->ArgsProduct({{1536}, {2048}, {0, 1}, {0}})
    ->Unit(benchmark::kMillisecond);

// A frame in which nothing changed: what the survey of the tree costs on its own.
void BM_RenderUnchangedFrame(benchmark::State& state) {
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{768, 1024, 24, 1});
    buildScene(stage);
    Renderer renderer;
    PixelImage frame;
    renderer.renderStage(stage, frame);
    for (auto _ : state) renderer.renderStage(stage, frame);
}
BENCHMARK(BM_RenderUnchangedFrame)->Unit(benchmark::kMicrosecond);

// A snapshot of the whole scene, as a page turn takes of each page.
void BM_Snapshot(benchmark::State& state) {
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{768, 1024, 24, 1});
    buildScene(stage);
    Renderer renderer;
    for (auto _ : state) benchmark::DoNotOptimize(renderer.snapshot(*stage.root(), Matrix{}, 768, 1024));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

}  // namespace
