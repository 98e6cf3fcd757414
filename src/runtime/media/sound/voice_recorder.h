#pragma once
// Records one take from a microphone for the parent's voice: the samples heard between
// start() and stop(), a level for the meter, and a time limit at which it stops itself.
// Main thread only; poll() once a frame takes what the microphone heard since the last one.

#include <vector>

#include "runtime/base/result.h"
#include "runtime/media/sound/microphone.h"

namespace rt {

class VoiceRecorder {
public:
    // The microphone must outlive the recorder.
    explicit VoiceRecorder(Microphone& mic, double limitMs = 60000);
    ~VoiceRecorder();  // stops the microphone if it records
    VoiceRecorder(const VoiceRecorder&) = delete;
    VoiceRecorder& operator=(const VoiceRecorder&) = delete;

    // Clears what was kept and starts the microphone; its failure text is handed on as is.
    Status start();
    // Takes the samples, updates the level, stops at the limit.
    void poll();
    // Stops the microphone and keeps what it heard up to now.
    void stop();

    bool recording() const { return recording_; }
    // It stopped itself at the limit.
    bool reachedLimit() const { return reachedLimit_; }
    // Of what is kept.
    double elapsedMs() const;
    // 0..1, the peak of the last 50 ms heard, for a meter.
    float level() const { return level_; }
    // Mono, Microphone::sampleRate.
    const std::vector<float>& samples() const { return samples_; }
    // Hands them over and clears.
    std::vector<float> takeSamples();

private:
    void takeFromMicrophone();
    void updateLevel(std::size_t firstNew);
    void finish();

    Microphone& mic_;
    std::size_t limitSamples_;
    std::vector<float> samples_;
    std::vector<float> incoming_;
    bool recording_ = false;
    bool reachedLimit_ = false;
    float level_ = 0;
};

}  // namespace rt
