#include "runtime/media/sound/mixer_sound_sink.h"

namespace rt {

MixerSoundSink::~MixerSoundSink() { stopAll(); }

void MixerSoundSink::startVoice(SpanVoiceId id, Span& span, double offsetMs) {
    // A span can outlast its sound; past the end there is nothing to play.
    if (offsetMs >= span.sound->durationMs()) {
        span.voice = 0;
        return;
    }
    span.voice = mixer_.play(span.sound, {.volume = 1.0f, .offsetMs = offsetMs, .repeats = 1}, [this, id] {
        if (auto it = spans_.find(id); it != spans_.end()) it->second.voice = 0;
    });
}

void MixerSoundSink::spanStart(SpanVoiceId id, const std::string& sound, double offsetMs) {
    spanStop(id);
    auto buffer = bank_.find(sound);  // logs a refused or missing sound
    if (!buffer) return;
    Span& span = spans_[id];
    span.sound = std::move(buffer);
    startVoice(id, span, offsetMs);
}

void MixerSoundSink::spanSeek(SpanVoiceId id, double offsetMs) {
    auto it = spans_.find(id);
    if (it == spans_.end()) return;
    Span& span = it->second;
    if (span.voice != 0 && mixer_.seek(span.voice, offsetMs)) return;
    // The sound had already run out (or its voice was lost): play it again from the offset.
    if (span.voice != 0) mixer_.stop(span.voice);
    startVoice(id, span, offsetMs);
}

void MixerSoundSink::spanStop(SpanVoiceId id) {
    auto it = spans_.find(id);
    if (it == spans_.end()) return;
    if (it->second.voice != 0) mixer_.stop(it->second.voice);
    spans_.erase(it);
}

VoiceId MixerSoundSink::voiceOf(SpanVoiceId id) const {
    auto it = spans_.find(id);
    return it == spans_.end() ? 0 : it->second.voice;
}

std::optional<double> MixerSoundSink::spanPositionMs(SpanVoiceId id) const {
    const VoiceId voice = voiceOf(id);
    return voice == 0 ? std::nullopt : mixer_.positionOf(voice);
}

void MixerSoundSink::stopAll() {
    for (auto& [id, span] : spans_) {
        if (span.voice != 0) mixer_.stop(span.voice);
    }
    spans_.clear();
}

}  // namespace rt
