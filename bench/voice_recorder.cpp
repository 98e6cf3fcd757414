// The recorder's work in a frame: poll() taking one frame's worth of samples (24 frames a
// second: 1838 samples) from the microphone, keeping them and updating the meter; from the
// virtual microphone on its clock as the headless host runs it. Also what a minute's take
// keeps in memory.

#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/base/clock.h"
#include "runtime/media/sound/virtual_microphone.h"
#include "runtime/media/sound/voice_recorder.h"

namespace {

constexpr int kFrameSamples = rt::Microphone::sampleRate / 24;

// Hands over one frame's worth of a sound each call, as a capture ring emptied every frame.
class FrameMicrophone final : public rt::Microphone {
public:
    FrameMicrophone() : frame_(kFrameSamples) {
        for (std::size_t i = 0; i < frame_.size(); ++i) frame_[i] = static_cast<float>(i % 97) / 200.0f;
    }
    rt::Status start() override {
        on_ = true;
        return {};
    }
    void stop() override { on_ = false; }
    bool capturing() const override { return on_; }
    void takeSamples(std::vector<float>& into) override {
        if (on_) into.insert(into.end(), frame_.begin(), frame_.end());
    }

private:
    std::vector<float> frame_;
    bool on_ = false;
};

void BM_RecorderPollAFrame(benchmark::State& state) {
    FrameMicrophone mic;
    rt::VoiceRecorder rec(mic);
    (void)rec.start();
    for (auto _ : state) {
        rec.poll();
        benchmark::DoNotOptimize(rec.level());
        if (!rec.recording()) {
            state.PauseTiming();
            (void)rec.start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecorderPollAFrame);

void BM_RecorderPollVirtualMicrophone(benchmark::State& state) {
    rt::VirtualClock clock;
    rt::VirtualMicrophone mic(clock);
    std::vector<float> voice(static_cast<std::size_t>(rt::Microphone::sampleRate) * 70);
    for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<float>(i % 89) / 180.0f;
    mic.feed(std::move(voice));
    rt::VoiceRecorder rec(mic);
    (void)rec.start();
    for (auto _ : state) {
        clock.advanceUs(41667);
        rec.poll();
        benchmark::DoNotOptimize(rec.level());
        if (!rec.recording()) {
            state.PauseTiming();
            (void)rec.start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecorderPollVirtualMicrophone);

// A full take of 60 s: the bytes the recorder holds at its end (the counter), and the cost of
// handing them over.
void BM_RecorderMinuteTake(benchmark::State& state) {
    FrameMicrophone mic;
    rt::VoiceRecorder rec(mic);
    std::size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        (void)rec.start();
        while (rec.recording()) rec.poll();
        bytes = rec.samples().capacity() * sizeof(float);
        seconds = rec.elapsedMs() / 1000.0;
        std::vector<float> take = rec.takeSamples();
        benchmark::DoNotOptimize(take.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_RecorderMinuteTake)->Unit(benchmark::kMillisecond);

}  // namespace
