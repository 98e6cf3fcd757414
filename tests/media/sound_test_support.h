#pragma once
// Helpers for the sound tests: a temporary folder, sound files written with libsndfile,
// in-memory sounds whose samples say where they came from, and a mixer on the virtual output
// that can be moved frame by frame.

#include "support/temp_folder.h"
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/media/sound/mixer.h"
#include "runtime/media/sound/sound_buffer.h"
#include "runtime/media/sound/virtual_audio_output.h"

namespace rt::soundtest {

using TempFolder = rt::test::TempFolder;

// Writes `frames` frames; sample(frame, channel) gives each value. The format defaults to
// float WAV, so what is read back can be compared exactly.
inline void writeSoundFile(const std::filesystem::path& path, int rate, int channels, int frames,
                           const std::function<float(int, int)>& sample, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f) std::abort();
    std::vector<float> data(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(i * channels + c)] = sample(i, c);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

// Every sample the same value.
inline std::shared_ptr<const SoundBuffer> constantSound(float value, std::int64_t frames) {
    return std::make_shared<const SoundBuffer>("constant",
                                               std::vector<float>(static_cast<std::size_t>(frames * 2), value));
}

// Sample i is i / frames on both sides, so a sample's value tells where in the sound it is.
inline std::shared_ptr<const SoundBuffer> rampSound(std::int64_t frames) {
    std::vector<float> s(static_cast<std::size_t>(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(2 * i)] = s[static_cast<std::size_t>(2 * i + 1)] =
            static_cast<float>(i) / static_cast<float>(frames);
    return std::make_shared<const SoundBuffer>("ramp", std::move(s));
}

// A mixer on the virtual output, recording, moved to exact frames.
struct VirtualMix {
    Mixer mixer;
    VirtualAudioOutput out{mixer};

    VirtualMix() { out.setRecording(true); }
    // Mixes up to (not including) frame `frame` of the mix's time.
    void to(std::int64_t frame) { out.advanceTo((frame * 1000000 + kMixRate - 1) / kMixRate); }
    void by(std::int64_t frames) { to(out.framesMixed() + frames); }
    float left(std::int64_t frame) const { return out.recorded().at(static_cast<std::size_t>(2 * frame)); }
    float right(std::int64_t frame) const { return out.recorded().at(static_cast<std::size_t>(2 * frame + 1)); }
    // The largest magnitude over frames [from, to).
    float peak(std::int64_t from, std::int64_t to) const {
        float m = 0;
        for (std::int64_t f = from; f < to; ++f) m = std::max({m, std::abs(left(f)), std::abs(right(f))});
        return m;
    }
};

}  // namespace rt::soundtest
