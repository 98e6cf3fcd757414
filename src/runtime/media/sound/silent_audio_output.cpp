/*
 * Drives the mixer from a thread by the steady clock and discards what it renders. The constructor
 * starts the thread; the destructor sets the quit flag under the mutex, wakes the thread and joins
 * it.
 */
#include "runtime/media/sound/silent_audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace rt {

namespace {

constexpr std::size_t kBlockFrames = 512;
constexpr auto kPeriod = std::chrono::milliseconds(10);

}  // namespace

SilentAudioOutput::SilentAudioOutput(Mixer& mixer, CompletionQueue& queue, std::string why)
    : mixer_(mixer), relay_(mixer, queue), why_(std::move(why)), scratch_(kBlockFrames * kMixChannels) {
    thread_ = std::thread([this] { run(); });
}

SilentAudioOutput::~SilentAudioOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SilentAudioOutput::run() {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    std::int64_t mixed = 0;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kPeriod, [this] { return quit_; })) {
        const auto elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start).count();
        // Counted from the start rather than per wake-up, so late wake-ups are caught up and
        // rounding does not build up. At 44100 Hz, 25 ms makes 1102 frames due, mixed as 512, 512
        // and 78.
        const std::int64_t due = elapsedUs * kMixRate / 1000000;
        while (mixed < due) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kBlockFrames, due - mixed));
            mixer_.render(scratch_.data(), n);
            mixed += static_cast<std::int64_t>(n);
        }
    }
}

}  // namespace rt
