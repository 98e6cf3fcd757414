#pragma once
// Where timeline sound goes. A clip's frames can carry a sound span: a sound that plays while
// the clip plays through those frames. The timeline reports, per span instance, when its
// sound starts (at an offset into the sound), jumps to another offset, and stops. The media
// layer connects this to the mixer; tests read a recording sink.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

using SpanVoiceId = std::uint64_t;

class SoundSpanSink {
public:
    virtual ~SoundSpanSink() = default;
    // A span starts sounding `sound` from offsetMs into it. id is unique for the run.
    virtual void spanStart(SpanVoiceId id, const std::string& sound, double offsetMs) = 0;
    // The clip jumped inside the span while playing: continue from offsetMs.
    virtual void spanSeek(SpanVoiceId id, double offsetMs) = 0;
    // The clip stopped, left the span or left the tree.
    virtual void spanStop(SpanVoiceId id) = 0;
    // Where in its sound a span is heard now, in ms; none when it is not sounding (or the
    // sink cannot tell).
    virtual std::optional<double> spanPositionMs(SpanVoiceId) const { return std::nullopt; }
};

// Keeps every report, for tests.
class RecordingSoundSink final : public SoundSpanSink {
public:
    struct Report {
        enum Kind { Start, Seek, Stop } kind;
        SpanVoiceId id;
        std::string sound;  // empty for Seek and Stop
        double offsetMs;    // 0 for Stop
    };
    void spanStart(SpanVoiceId id, const std::string& sound, double offsetMs) override {
        reports.push_back({Report::Start, id, sound, offsetMs});
        sounding.push_back(id);
    }
    void spanSeek(SpanVoiceId id, double offsetMs) override { reports.push_back({Report::Seek, id, {}, offsetMs}); }
    void spanStop(SpanVoiceId id) override {
        reports.push_back({Report::Stop, id, {}, 0});
        std::erase(sounding, id);
    }
    std::vector<Report> reports;
    std::vector<SpanVoiceId> sounding;
};

}  // namespace rt
