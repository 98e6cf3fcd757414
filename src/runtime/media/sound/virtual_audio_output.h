#pragma once
// The output for tests and the headless host: it mixes on the caller's thread exactly as
// much audio as the virtual clock has moved, then runs the end notices that fell due, in
// order. It can keep everything it mixed and write it to a 16-bit WAV file.
//
// The host calls advanceTo(clock.nowUs()) from its loop; the mix's time 0 is the clock
// time given at construction.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/media/sound/audio_output.h"
#include "runtime/media/sound/mixer.h"

namespace rt {

class VirtualAudioOutput final : public AudioOutput {
public:
    explicit VirtualAudioOutput(Mixer& mixer, std::int64_t startUs = 0);

    std::string description() const override { return "virtual output"; }
    bool audible() const override { return false; }

    // Mixes up to clock time clockUs (never backwards) and delivers the end notices.
    void advanceTo(std::int64_t clockUs);
    std::int64_t framesMixed() const { return mixed_; }

    // Keeping what is mixed, from now on (off by default: an hour of sound is 1.2 GB).
    void setRecording(bool on) { recording_ = on; }
    // Interleaved stereo, from when recording was switched on.
    const std::vector<float>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    // Writes the recording as 16-bit stereo WAV. Returns an error text, empty on success.
    std::string writeWav(const std::string& path) const;

private:
    Mixer& mixer_;
    std::int64_t startUs_;
    std::int64_t mixed_ = 0;
    bool recording_ = false;
    std::vector<float> block_;
    std::vector<float> recorded_;
};

}  // namespace rt
