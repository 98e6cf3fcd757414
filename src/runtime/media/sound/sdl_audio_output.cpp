#include "runtime/media/sound/sdl_audio_output.h"

#include <SDL.h>

#include "runtime/base/log.h"
#include "runtime/media/sound/silent_audio_output.h"

namespace rt {

namespace {

// About 23 ms at 44100 Hz: short enough that a tap's sound feels immediate.
constexpr int kBufferFrames = 1024;

}  // namespace

std::unique_ptr<AudioOutput> openDeviceOutput(Mixer& mixer, CompletionQueue& queue) {
    std::string error;
    if (auto device = SdlAudioOutput::open(mixer, queue, error)) {
        log("sound: " + device->description());
        return device;
    }
    log("sound: no audio device (" + error + "); sound plays silently");
    return std::make_unique<SilentAudioOutput>(mixer, queue, "no audio device: " + error);
}

SdlAudioOutput::SdlAudioOutput(Mixer& mixer, CompletionQueue& queue) : mixer_(mixer), relay_(mixer, queue) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Mixer& mixer, CompletionQueue& queue, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(mixer, queue));
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes, so the mixer always
    // works in its own format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out->device_ == 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        out.reset();  // its destructor leaves the subsystem
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    out->driver_ = driver ? driver : "?";
    out->bufferFrames_ = have.samples;
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing waits for a running callback to return, so the mixer is not used afterwards.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioOutput::description() const {
    return "SDL audio (" + driver_ + "), " + std::to_string(kMixRate) + " Hz stereo, " + std::to_string(bufferFrames_) +
           " frames a buffer";
}

void SdlAudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kMixChannels);
    out->mixer_.render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace rt
