// The mixer's cost: one second of audio from 16 voices (and, for scale, 4 and 64), mixed in
// the blocks an SDL device asks for. Each voice plays a 2-second stereo sound on repeat,
// at its own volume and start offset, as narration, music, effects and prompts would.
// The time for one iteration is also the share of one core the mix takes in real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "runtime/media/sound/mixer.h"

namespace {

using namespace rt;

std::shared_ptr<const SoundBuffer> tone(double hz) {
    const int frames = 2 * kMixRate;
    std::vector<float> s(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * hz * i / kMixRate));
        s[2 * static_cast<std::size_t>(i)] = v;
        s[2 * static_cast<std::size_t>(i) + 1] = v;
    }
    return std::make_shared<const SoundBuffer>("tone", std::move(s));
}

void BM_MixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    constexpr std::size_t kBlock = 1024;  // the SDL output's buffer
    Mixer mixer(voices);
    for (int v = 0; v < voices; ++v) {
        mixer.play(tone(220.0 + 30 * v),
                   {.volume = 0.3f + 0.04f * static_cast<float>(v % 10), .offsetMs = 37.0 * v, .repeats = 1000000});
    }
    std::vector<float> out(kBlock * kMixChannels);
    for (auto _ : state) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(kMixRate); done += kBlock) {
            mixer.render(out.data(), std::min(kBlock, static_cast<std::size_t>(kMixRate) - done));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MixOneSecond)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
