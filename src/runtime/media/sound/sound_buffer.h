#pragma once
// A decoded sound: interleaved stereo float samples at the mixer's rate. Immutable once made
// and shared by every voice that plays it, so the audio thread can read it without locks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

class SoundBuffer {
public:
    SoundBuffer(std::string name, std::vector<float> interleavedStereo)
        : name_(std::move(name)), samples_(std::move(interleavedStereo)) {}

    const std::string& name() const { return name_; }
    const float* data() const { return samples_.data(); }
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size() / kMixChannels); }
    double durationMs() const { return static_cast<double>(frames()) * 1000.0 / kMixRate; }
    std::size_t bytes() const { return samples_.size() * sizeof(float); }

private:
    std::string name_;
    std::vector<float> samples_;
};

// Milliseconds to whole frames at the mixer's rate (rounded down, never negative). Offsets
// from content can be anything; past about 700 years they all mean "after the end".
inline std::int64_t msToFrames(double ms) {
    if (!(ms > 0)) return 0;
    const double frames = ms * kMixRate / 1000.0;
    return frames >= 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(frames);
}

}  // namespace rt
