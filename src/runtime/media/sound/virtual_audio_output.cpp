/*
 * Turns clock time into mixed audio: advanceTo works out how many frames should exist by now, has
 * the mixer render the shortfall block by block, and copies it aside while recording is on.
 * writeWav saves that copy.
 */
#include "runtime/media/sound/virtual_audio_output.h"

#include <sndfile.h>

#include <algorithm>

namespace rt {

namespace {

constexpr std::size_t kBlockFrames = 1024;

}  // namespace

VirtualAudioOutput::VirtualAudioOutput(Mixer& mixer, std::int64_t startUs)
    : mixer_(mixer), startUs_(startUs), block_(kBlockFrames * kMixChannels) {}

void VirtualAudioOutput::advanceTo(std::int64_t clockUs) {
    // Counted afresh from the start time, so rounding never builds up over many small steps: 1 ms
    // gives 44 frames, 10 ms gives 441.
    const std::int64_t due = std::max<std::int64_t>(0, clockUs - startUs_) * kMixRate / 1000000;
    while (mixed_ < due) {
        // The last block may be short: 2500 due frames are mixed as 1024, 1024 and 452.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kBlockFrames, due - mixed_));
        mixer_.render(block_.data(), n);
        if (recording_)
            recorded_.insert(recorded_.end(), block_.begin(),
                             block_.begin() + static_cast<std::ptrdiff_t>(n * kMixChannels));
        mixed_ += static_cast<std::int64_t>(n);
    }
    // Runs even when no new frame was due.
    mixer_.deliverNotices();
}

std::string VirtualAudioOutput::writeWav(const std::string& path) const {
    SF_INFO info{};
    info.samplerate = kMixRate;
    info.channels = kMixChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return "cannot write sound file " + path + ": " + sf_strerror(nullptr);
    // libsndfile scales [-1, 1] to the 16-bit range; clipping keeps a full-scale 1.0 from
    // wrapping round to the most negative value.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(recorded_.size() / kMixChannels);
    const sf_count_t wrote = sf_writef_float(file, recorded_.data(), frames);
    const std::string error = wrote == frames ? "" : std::string(sf_strerror(file));
    sf_close(file);
    return error.empty() ? "" : "cannot write sound file " + path + ": " + error;
}

}  // namespace rt
