/*
 * Records mono float samples from an SDL capture device into a ring that the caller empties when
 * it likes. start() brings up SDL's audio subsystem, resets the ring's counters and opens the
 * device; SDL's callback thread then writes through heard() while takeSamples() reads. stop()
 * undoes as much as start() got done, so start() also calls it when it fails after the subsystem
 * is up. Samples still waiting survive stop() and can be taken until the next start() resets the
 * counters.
 */
#include "runtime/media/sound/sdl_microphone.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "runtime/base/log.h"

namespace rt {

namespace {

constexpr const char* kNoMicrophone = "There is no microphone.";
constexpr const char* kRefused = "The microphone may not be used.";
// About 23 ms a callback at 44100 Hz.
constexpr int kCallbackSamples = 1024;

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string microphoneOpenFailure(const std::string& sdlError) {
    // How the drivers say it: ALSA and OSS pass on EACCES/EPERM ("Permission denied",
    // "Operation not permitted"); PulseAudio and PipeWire answer "Access denied".
    const std::string e = lower(sdlError);
    for (const char* refused : {"permission denied", "not permitted", "access denied"})
        if (e.find(refused) != std::string::npos) return kRefused;
    return sdlError.empty() ? std::string("The microphone could not be opened.") : sdlError;
}

SdlMicrophone::~SdlMicrophone() { stop(); }

Status SdlMicrophone::start() {
    if (device_ != 0) return {};
    // Counted by SDL: the sound output normally has it up already.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Status::failure(kNoMicrophone);
    subsystemUp_ = true;
    // The argument 1 asks for capture devices. SDL may answer -1 when it cannot list them, though
    // the default may still open, so only 0 ends the attempt here.
    if (SDL_GetNumAudioDevices(1) == 0) {
        stop();
        return Status::failure(kNoMicrophone);
    }
    if (!ring_) ring_ = std::make_unique<float[]>(kRingSamples);
    // Resetting is sound only because no device is open yet, so no callback can be using the
    // counters.
    written_.store(0);
    read_.store(0);
    dropped_.store(0);

    SDL_AudioSpec want{};
    want.freq = Microphone::sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kCallbackSamples;
    want.callback = &SdlMicrophone::heard;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts from the device's format to exactly this one.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
        const std::string why = microphoneOpenFailure(SDL_GetError());
        stop();
        return Status::failure(why);
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    deviceName_ = driver ? driver : "?";
    SDL_PauseAudioDevice(device_, 0);
    log("microphone: " + description());
    return {};
}

void SdlMicrophone::stop() {
    // Closing waits for a running callback to return; what it wrote stays to be taken.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        log("microphone: closed" +
            (dropped() ? ", " + std::to_string(dropped()) + " samples lost to a full ring" : std::string()));
    }
    device_ = 0;
    // One quit for each successful init, which keeps SDL's count balanced when stop() runs twice.
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
}

std::string SdlMicrophone::description() const {
    return device_ == 0 ? std::string("not capturing") : "SDL capture (" + deviceName_ + "), 44100 Hz mono";
}

void SdlMicrophone::heard(void* self, std::uint8_t* stream, int bytes) {
    auto* mic = static_cast<SdlMicrophone*>(self);
    const auto count = static_cast<std::uint64_t>(bytes) / sizeof(float);
    const std::uint64_t written = mic->written_.load(std::memory_order_relaxed);
    const std::uint64_t read = mic->read_.load(std::memory_order_acquire);
    // With 262150 written and 10 read, 262140 samples wait and 4 fit: a callback of 1024 stores 4
    // and counts 1020 as dropped.
    const std::uint64_t room = kRingSamples - (written - read);
    const std::uint64_t n = std::min(count, room);
    const auto* in = reinterpret_cast<const float*>(stream);
    // The mask wraps the growing counter because the ring size is a power of two: position 262150
    // lands in slot 6.
    for (std::uint64_t i = 0; i < n; ++i) mic->ring_[(written + i) & (kRingSamples - 1)] = in[i];
    mic->written_.store(written + n, std::memory_order_release);
    if (n < count) mic->dropped_.fetch_add(count - n, std::memory_order_relaxed);
}

void SdlMicrophone::takeSamples(std::vector<float>& into) {
    if (!ring_) return;
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    const std::uint64_t read = read_.load(std::memory_order_relaxed);
    into.reserve(into.size() + static_cast<std::size_t>(written - read));
    for (std::uint64_t i = read; i < written; ++i) into.push_back(ring_[i & (kRingSamples - 1)]);
    // Released only after the copy, so the callback cannot reuse a slot that is still being read.
    read_.store(written, std::memory_order_release);
}

}  // namespace rt
