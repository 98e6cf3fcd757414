#pragma once
// The desktop's sound: an SDL2 audio device fed from the mixer by SDL's callback thread.
// When no device can be opened, openDeviceOutput() logs why and returns the silent output,
// so the app runs the same on a machine without a sound card.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/media/sound/audio_output.h"
#include "runtime/media/sound/notice_relay.h"

namespace rt {

// The SDL device when one opens, else the silent output. The mixer and the queue must
// outlive what it returns.
std::unique_ptr<AudioOutput> openDeviceOutput(Mixer& mixer, CompletionQueue& queue);

class SdlAudioOutput final : public AudioOutput {
public:
    // Null (with the reason in `error`) when SDL has no audio or no device opens.
    static std::unique_ptr<SdlAudioOutput> open(Mixer& mixer, CompletionQueue& queue, std::string& error);
    ~SdlAudioOutput() override;

    std::string description() const override;
    bool audible() const override { return true; }

private:
    SdlAudioOutput(Mixer& mixer, CompletionQueue& queue);
    static void fill(void* self, std::uint8_t* stream, int bytes);

    Mixer& mixer_;
    NoticeRelay relay_;
    std::uint32_t device_ = 0;
    std::string driver_;
    int bufferFrames_ = 0;
};

}  // namespace rt
