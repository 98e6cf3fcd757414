#pragma once
// The sound layer wired together, for the hosts: one mixer, the sound bank of the install
// folder, an output, and the sink that plays timeline sound spans. They are made and torn
// down in the order they depend on each other (the output stops before the mixer goes).
//
//   desktop:  auto sound = SoundSystem::forDevice(installDir / "sounds", stage.completions());
//   headless: auto sound = SoundSystem::forVirtualClock(installDir / "sounds");
//             ... sound->virtualOutput()->advanceTo(clock.nowUs()) from the host loop
//   both:     stage.setSoundSink(&sound->spanSink());

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/media/sound/audio_output.h"
#include "runtime/media/sound/mixer.h"
#include "runtime/media/sound/mixer_sound_sink.h"
#include "runtime/media/sound/sound_bank.h"
#include "runtime/media/sound/virtual_audio_output.h"

namespace rt {

class CompletionQueue;

class SoundSystem {
public:
    // The SDL audio device, or the silent stand-in when none opens. The queue must outlive it.
    static std::unique_ptr<SoundSystem> forDevice(const std::filesystem::path& soundsFolder, CompletionQueue& queue);
    // The virtual output; its time 0 is clock time startUs.
    static std::unique_ptr<SoundSystem> forVirtualClock(const std::filesystem::path& soundsFolder,
                                                        std::int64_t startUs = 0);
    ~SoundSystem();

    Mixer& mixer() { return *mixer_; }
    SoundBank& bank() { return *bank_; }
    AudioOutput& output() { return *output_; }
    MixerSoundSink& spanSink() { return *sink_; }
    // The virtual output when the system runs on one, else null.
    VirtualAudioOutput* virtualOutput() { return virtual_; }

    // Plays the named sound from the bank. 0 when the sound cannot be found or played.
    VoiceId play(const std::string& name, VoiceOptions options = {}, std::function<void()> onEnd = {});

private:
    explicit SoundSystem(const std::filesystem::path& soundsFolder);

    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<AudioOutput> output_;
    VirtualAudioOutput* virtual_ = nullptr;
    std::unique_ptr<MixerSoundSink> sink_;
};

}  // namespace rt
