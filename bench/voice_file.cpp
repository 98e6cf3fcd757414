// A page's recording at its longest: 60 s of a voice-like signal (a wandering fundamental
// with harmonics, in syllables with gaps, plus a little breath noise) written as the app
// writes it (writeVoiceFile: Ogg Vorbis, flushed and renamed), and read back as playback
// does. The counter "bytes" is the file's size on disk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/voice_file.h"

namespace {

std::vector<float> minuteOfSpeech() {
    constexpr int rate = rt::Microphone::sampleRate;
    std::vector<float> out(static_cast<std::size_t>(60 * rate));
    std::mt19937 noise(7);
    std::normal_distribution<float> breath(0.0f, 0.01f);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f0 =
            140 + 40 * std::sin(2 * std::numbers::pi * 0.4 * t) + 15 * std::sin(2 * std::numbers::pi * 3.1 * t);
        phase += 2 * std::numbers::pi * f0 / rate;
        double v = 0;
        for (int h = 1; h <= 12; ++h) v += std::sin(h * phase) / (h * (1 + 0.3 * std::sin(t * h)));
        const double s = std::fmod(t, 0.31);
        const double syllable = s < 0.23 ? std::sin(std::numbers::pi * s / 0.23) : 0;
        out[i] = static_cast<float>(0.2 * v * syllable) + breath(noise);
    }
    return out;
}

std::filesystem::path scratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "storybook-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_WriteMinuteOfSpeech(benchmark::State& state) {
    const auto speech = minuteOfSpeech();
    const auto folder = scratchFolder();
    const auto file = folder / "book1-page3.ogg";
    for (auto _ : state) {
        if (auto s = rt::writeVoiceFile(file, speech); !s) {
            state.SkipWithError(s.error().c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_WriteMinuteOfSpeech)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadMinuteOfSpeech(benchmark::State& state) {
    const auto folder = scratchFolder();
    const auto file = folder / "book1-page3.ogg";
    if (auto s = rt::writeVoiceFile(file, minuteOfSpeech()); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto sound = rt::loadSoundFile(file.string());
        if (!sound) {
            state.SkipWithError(sound.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(sound.value()->data());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ReadMinuteOfSpeech)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
