#pragma once
// The parent's recording of a page, played in place of a narration clip's own voice. It is
// the clip's own sound sink (rt::Clip::setOwnSoundSink), so it hears exactly when the
// built narration would start, move and stop, and follows it: the recording starts when the
// clip starts playing from its beginning, stops where it was when the clip is stopped or
// sent away, and goes on from there when the clip plays again. When the clip runs to its
// last frame before the recording has ended, the recording plays on ("beyond the clip"),
// and `ended` runs once it has; a recording shorter than the clip just ends.
//
// The recording is decoded off the main thread when this is made; a clip that starts before
// it has arrived has it start on arrival. A recording that cannot be decoded runs `failed`
// with the reason (the clip goes back to its built narration).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/sound_span_sink.h"
#include "runtime/media/sound/sound_buffer.h"
#include "runtime/media/sound/voice_file.h"
#include "runtime/media/sound/voice_handle.h"

namespace rt {
class Clip;
}

class recordedNarration : public rt::SoundSpanSink {
public:
    // `clip` owns this object, so it is always there while this is.
    recordedNarration(rt::Clip& clip, int book, int page, std::function<void()> ended,
                      std::function<void(const std::string&)> failed);
    ~recordedNarration() override;
    recordedNarration(const recordedNarration&) = delete;
    recordedNarration& operator=(const recordedNarration&) = delete;

    int book() const { return book_; }
    int page() const { return page_; }
    // The clip has run to its end and the recording still plays (or is paused there).
    bool beyondClip() const { return beyondClip_; }
    // Only beyond the clip (the clip itself is stopped then): true pauses, false resumes.
    void pause(bool paused);
    // Back to the start, silent (the clip went to its rest frame or left the stage).
    void reset();

    void spanStart(rt::SpanVoiceId id, const std::string& sound, double offsetMs) override;
    void spanSeek(rt::SpanVoiceId id, double offsetMs) override;
    void spanStop(rt::SpanVoiceId id) override;
    std::optional<double> spanPositionMs(rt::SpanVoiceId id) const override;

private:
    void arrived(rt::Result<std::shared_ptr<const rt::SoundBuffer>> sound);
    void startVoice(double fromMs);
    void voiceEnded();
    // Where the recording is now, playing or not.
    double placeMs() const;
    void stopVoice();

    rt::Clip& clip_;
    int book_, page_;
    std::function<void()> ended_;
    std::function<void(const std::string&)> failed_;
    rt::VoiceLoad load_;
    std::shared_ptr<const rt::SoundBuffer> sound_;
    rt::VoiceHandle voice_;
    bool clipPlaying_ = false;
    bool beyondClip_ = false;
    bool paused_ = false;
    double placeMs_ = 0;  // where the recording stands when it is not playing
};
