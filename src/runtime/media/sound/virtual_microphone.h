#pragma once
// The microphone of tests and the headless host: it "hears" a sound file on the virtual
// clock. Each capture hears the fed sound from its start, as many samples as the clock has
// moved since capture started, then silence (a real microphone keeps giving samples). It
// can also play a machine with no microphone, or one whose microphone may not be used.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/clock.h"
#include "runtime/media/sound/microphone.h"

namespace rt {

class VirtualMicrophone final : public Microphone {
public:
    enum class State { ready, none, refused };

    // The clock must outlive the microphone.
    explicit VirtualMicrophone(const Clock& clock) : clock_(clock) {}

    // What the next start() meets; a change does not end a capture under way.
    void setState(State state) { state_ = state; }
    State state() const { return state_; }
    // From now on it hears this sound file (WAV or Ogg), folded to mono at 44100 Hz; a
    // capture under way hears it from now. A file that cannot be read leaves the old sound.
    Status feedFile(const std::string& path);
    // The same with samples already in memory (mono, 44100 Hz).
    void feed(std::vector<float> mono);
    // Silence from now on.
    void feedSilence() { feed({}); }

    Status start() override;
    void stop() override;
    bool capturing() const override { return capturing_; }
    void takeSamples(std::vector<float>& into) override;

private:
    // Moves what the clock has passed since the last time onto pending_.
    void hearUntilNow();
    std::int64_t dueSamples() const;

    const Clock& clock_;
    State state_ = State::ready;
    std::vector<float> sound_;
    std::vector<float> pending_;
    bool capturing_ = false;
    std::int64_t startUs_ = 0;
    std::int64_t heard_ = 0;       // samples delivered since capture started
    std::int64_t soundStart_ = 0;  // the sample of this capture at which the sound begins
};

}  // namespace rt
