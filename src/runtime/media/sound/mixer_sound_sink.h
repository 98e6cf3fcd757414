#pragma once
// Timeline sound through the mixer: each sound span of a playing clip becomes a voice that
// plays the span's sound from the frame's offset, moves when the clip jumps inside the
// span, and falls silent when the span stops. Sounds are found by name in the sound bank.

#include <unordered_map>

#include "runtime/display/sound_span_sink.h"
#include "runtime/media/sound/mixer.h"
#include "runtime/media/sound/sound_bank.h"

namespace rt {

class MixerSoundSink final : public SoundSpanSink {
public:
    // Both must outlive the sink.
    MixerSoundSink(Mixer& mixer, SoundBank& bank) : mixer_(mixer), bank_(bank) {}
    ~MixerSoundSink() override;

    void spanStart(SpanVoiceId id, const std::string& sound, double offsetMs) override;
    void spanSeek(SpanVoiceId id, double offsetMs) override;
    void spanStop(SpanVoiceId id) override;
    // The mixer's place in the span's voice.
    std::optional<double> spanPositionMs(SpanVoiceId id) const override;

    // The mixer's voice for a span; 0 when the span is not sounding.
    VoiceId voiceOf(SpanVoiceId id) const;
    // Silences every span (the stage going away, content unloading).
    void stopAll();

private:
    struct Span {
        std::shared_ptr<const SoundBuffer> sound;
        VoiceId voice = 0;
    };
    void startVoice(SpanVoiceId id, Span& span, double offsetMs);

    Mixer& mixer_;
    SoundBank& bank_;
    std::unordered_map<SpanVoiceId, Span> spans_;
};

}  // namespace rt
