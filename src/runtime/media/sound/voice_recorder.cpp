#include "runtime/media/sound/voice_recorder.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// The meter's window: long enough that a syllable's peak stays on screen for a few frames.
constexpr std::size_t kLevelWindow = Microphone::sampleRate / 20;

std::size_t limitToSamples(double limitMs) {
    if (!(limitMs > 0)) return 0;
    const double n = limitMs * Microphone::sampleRate / 1000.0;
    // A day's worth at most: a limit beyond that means "no limit" in practice.
    return n >= 86400.0 * Microphone::sampleRate ? static_cast<std::size_t>(86400) * Microphone::sampleRate
                                                 : static_cast<std::size_t>(n);
}

}  // namespace

VoiceRecorder::VoiceRecorder(Microphone& mic, double limitMs) : mic_(mic), limitSamples_(limitToSamples(limitMs)) {}

VoiceRecorder::~VoiceRecorder() {
    if (recording_) mic_.stop();
}

Status VoiceRecorder::start() {
    if (recording_) stop();
    samples_.clear();
    incoming_.clear();
    reachedLimit_ = false;
    level_ = 0;
    // Whatever the microphone still held from before is not part of this take.
    mic_.takeSamples(incoming_);
    incoming_.clear();
    Status started = mic_.start();
    if (!started) return started;
    // A minute is 2.6 M samples (10 MB); reserving it once keeps poll() from copying the
    // take over and over as it grows.
    samples_.reserve(std::min<std::size_t>(limitSamples_, static_cast<std::size_t>(60) * Microphone::sampleRate));
    recording_ = true;
    return started;
}

void VoiceRecorder::poll() {
    if (recording_) takeFromMicrophone();
}

void VoiceRecorder::stop() {
    if (!recording_) return;
    // Stopped first, so what it heard up to now is all there is to take.
    mic_.stop();
    takeFromMicrophone();
    finish();
}

void VoiceRecorder::finish() {
    recording_ = false;
    level_ = 0;
}

void VoiceRecorder::takeFromMicrophone() {
    incoming_.clear();
    mic_.takeSamples(incoming_);
    const std::size_t room = limitSamples_ - samples_.size();
    const std::size_t keep = std::min(room, incoming_.size());
    const std::size_t firstNew = samples_.size();
    samples_.insert(samples_.end(), incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(keep));
    updateLevel(firstNew);
    if (recording_ && samples_.size() >= limitSamples_) {
        mic_.stop();
        reachedLimit_ = true;
        finish();
    }
}

void VoiceRecorder::updateLevel(std::size_t firstNew) {
    // Only the window's worth at the end can matter; when nothing new came, the meter holds.
    if (firstNew == samples_.size()) return;
    const std::size_t from = samples_.size() > kLevelWindow ? samples_.size() - kLevelWindow : 0;
    float peak = 0;
    for (std::size_t i = from; i < samples_.size(); ++i) peak = std::max(peak, std::fabs(samples_[i]));
    level_ = std::min(peak, 1.0f);
}

double VoiceRecorder::elapsedMs() const {
    return static_cast<double>(samples_.size()) * 1000.0 / Microphone::sampleRate;
}

std::vector<float> VoiceRecorder::takeSamples() {
    std::vector<float> out;
    out.swap(samples_);
    return out;
}

}  // namespace rt
