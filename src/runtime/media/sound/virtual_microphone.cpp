/*
 * Plays a fed sound into a capture by the clock: start() fixes time zero, and hearUntilNow turns
 * the time passed since then into samples on pending_, which takeSamples hands over. All positions
 * are sample counts within the current capture.
 */
#include "runtime/media/sound/virtual_microphone.h"

#include <algorithm>

#include "runtime/media/sound/sound_file.h"

namespace rt {

Status VirtualMicrophone::feedFile(const std::string& path) {
    auto loaded = loadSoundFile(path);
    if (!loaded) return loaded.status();
    // The loader gives stereo at the mix rate, which is the microphone's rate.
    static_assert(kMixRate == Microphone::sampleRate);
    const SoundBuffer& buffer = *loaded.value();
    std::vector<float> mono(static_cast<std::size_t>(buffer.frames()));
    // Averaging keeps two full-scale sides within range, and gives back a mono file's own samples,
    // as the loader put them on both sides.
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (buffer.data()[2 * i] + buffer.data()[2 * i + 1]);
    feed(std::move(mono));
    return {};
}

void VirtualMicrophone::feed(std::vector<float> mono) {
    // What was heard under the old sound stays heard; the new one begins at this moment.
    if (capturing_) hearUntilNow();
    sound_ = std::move(mono);
    // Fed 1000 samples into a capture, the sound begins at its sample 1000; start() sets this back
    // to 0.
    soundStart_ = heard_;
}

Status VirtualMicrophone::start() {
    if (capturing_) return {};
    switch (state_) {
        case State::none:
            return Status::failure("There is no microphone.");
        case State::refused:
            return Status::failure("The microphone may not be used.");
        case State::ready:
            break;
    }
    capturing_ = true;
    startUs_ = clock_.nowUs();
    heard_ = 0;
    soundStart_ = 0;
    return {};
}

void VirtualMicrophone::stop() {
    if (!capturing_) return;
    // Must come before the flag is cleared; the last samples stay in pending_ for a later
    // takeSamples.
    hearUntilNow();
    capturing_ = false;
}

void VirtualMicrophone::takeSamples(std::vector<float>& into) {
    if (capturing_) hearUntilNow();
    into.insert(into.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

std::int64_t VirtualMicrophone::dueSamples() const {
    const std::int64_t us = std::max<std::int64_t>(0, clock_.nowUs() - startUs_);
    return us * Microphone::sampleRate / 1000000;
}

void VirtualMicrophone::hearUntilNow() {
    const std::int64_t due = dueSamples();
    if (due <= heard_) return;
    const auto count = static_cast<std::size_t>(due - heard_);
    const std::size_t from = pending_.size();
    pending_.resize(from + count, 0.0f);
    // The part of [heard_, due) that falls within the sound; the rest stays silent.
    const std::int64_t size = static_cast<std::int64_t>(sound_.size());
    // heard_ is never before soundStart_, so sound goes at the front of the new part. With 300
    // samples begun at 100, heard_ 250 and due 500, samples 150 to 300 are copied and 100 zeros
    // follow.
    const std::int64_t first = std::clamp<std::int64_t>(heard_ - soundStart_, 0, size);
    const std::int64_t last = std::clamp<std::int64_t>(due - soundStart_, 0, size);
    std::copy(sound_.begin() + first, sound_.begin() + last, pending_.begin() + static_cast<std::ptrdiff_t>(from));
    heard_ = due;
}

}  // namespace rt
