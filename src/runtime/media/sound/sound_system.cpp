#include "runtime/media/sound/sound_system.h"

#include "runtime/media/sound/sdl_audio_output.h"

namespace rt {

namespace {
// Decoded sound kept at most: the sounds of the pages around the one being read (which their
// preloads keep) and the music fit with room to spare; a whole book's sounds decoded at the
// mixer's rate would be near 50 MB.
constexpr std::size_t kDecodedSoundBudget = 24u << 20;
}  // namespace

SoundSystem::SoundSystem(const std::filesystem::path& soundsFolder)
    : mixer_(std::make_unique<Mixer>()), bank_(std::make_unique<SoundBank>(soundsFolder)) {
    bank_->setBudget(kDecodedSoundBudget);
}

SoundSystem::~SoundSystem() {
    sink_.reset();
    output_.reset();
}

std::unique_ptr<SoundSystem> SoundSystem::forDevice(const std::filesystem::path& soundsFolder, CompletionQueue& queue) {
    std::unique_ptr<SoundSystem> s(new SoundSystem(soundsFolder));
    s->output_ = openDeviceOutput(*s->mixer_, queue);
    s->sink_ = std::make_unique<MixerSoundSink>(*s->mixer_, *s->bank_);
    return s;
}

std::unique_ptr<SoundSystem> SoundSystem::forVirtualClock(const std::filesystem::path& soundsFolder,
                                                          std::int64_t startUs) {
    std::unique_ptr<SoundSystem> s(new SoundSystem(soundsFolder));
    auto out = std::make_unique<VirtualAudioOutput>(*s->mixer_, startUs);
    s->virtual_ = out.get();
    s->output_ = std::move(out);
    s->sink_ = std::make_unique<MixerSoundSink>(*s->mixer_, *s->bank_);
    return s;
}

VoiceId SoundSystem::play(const std::string& name, VoiceOptions options, std::function<void()> onEnd) {
    auto sound = bank_->find(name);
    if (!sound) return 0;
    return mixer_->play(std::move(sound), options, std::move(onEnd));
}

}  // namespace rt
