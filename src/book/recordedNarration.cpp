/*
 * Plays a recording in step with a clip. The clip's span calls and the arrival of the decoded
 * sound can come in either order: clipPlaying_ and beyondClip_ say whether sound is wanted,
 * placeMs_ says from where, and whichever comes second starts the voice. Every start goes through
 * startVoice, and a voice that ends by itself, or cannot be started, goes through voiceEnded.
 */
#include "book/recordedNarration.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "runtime/display/clip.h"
#include "runtime/media/sound/sound_system.h"
#include "voice/voiceRecordings.h"

recordedNarration::recordedNarration(rt::Clip& clip, int book, int page, std::function<void()> ended,
                                     std::function<void(const std::string&)> failed)
    : clip_(clip), book_(book), page_(page), ended_(std::move(ended)), failed_(std::move(failed)) {
    auto* store = appServices::recordings();
    if (!store) return;
    load_ = store->load(
        book, page, [this](rt::Result<std::shared_ptr<const rt::SoundBuffer>> sound) { arrived(std::move(sound)); });
}

recordedNarration::~recordedNarration() = default;

void recordedNarration::arrived(rt::Result<std::shared_ptr<const rt::SoundBuffer>> sound) {
    if (!sound) {
        // Taken over by the built narration: this object plays nothing from now on.
        if (failed_) failed_(sound.error());
        return;
    }
    sound_ = sound.value();
    // The clip may have started, or even run out, while the sound was loading; the place kept
    // since then is where it begins.
    if ((clipPlaying_ || beyondClip_) && !paused_) startVoice(placeMs_);
}

double recordedNarration::placeMs() const {
    if (voice_.playing())
        if (auto* system = appPlatform::get().sound)
            if (auto at = system->mixer().positionOf(voice_.id())) return *at;
    return placeMs_;
}

void recordedNarration::stopVoice() {
    // Read before the stop: once the voice is silent, placeMs() can only give back the old stored
    // value.
    placeMs_ = placeMs();
    voice_.stop();
}

void recordedNarration::startVoice(double fromMs) {
    voice_.stop();
    placeMs_ = fromMs;
    auto* system = appPlatform::get().sound;
    // With no sound yet, the place just stored is what arrived() will start from.
    if (!sound_ || !system) return;
    if (fromMs >= sound_->durationMs()) return voiceEnded();
    const rt::VoiceId id =
        system->mixer().play(sound_, {.volume = 1.0f, .offsetMs = fromMs, .repeats = 1}, [this] { voiceEnded(); });
    // An id of 0 means no voice was started. Treating it as an end lets a clip that waits on its
    // last frame still get its `ended` call.
    if (id == 0) return voiceEnded();
    voice_ = rt::VoiceHandle(system->mixer(), id);
}

void recordedNarration::voiceEnded() {
    voice_.release();
    placeMs_ = sound_ ? sound_->durationMs() : 0;
    if (!beyondClip_) return;  // shorter than the clip: the clip runs on as it would
    // Cleared before the callback, so code run from it already sees the wait as over.
    beyondClip_ = false;
    if (ended_) ended_();
}

void recordedNarration::spanStart(rt::SpanVoiceId, const std::string&, double offsetMs) {
    // From the clip's beginning the recording starts over; anywhere else the clip resumes,
    // and so does the recording, from where it stopped.
    if (offsetMs <= 0) placeMs_ = 0;
    clipPlaying_ = true;
    beyondClip_ = false;
    paused_ = false;
    startVoice(placeMs_);
}

void recordedNarration::spanSeek(rt::SpanVoiceId, double offsetMs) { startVoice(offsetMs); }

void recordedNarration::spanStop(rt::SpanVoiceId) {
    clipPlaying_ = false;
    const bool ranToEnd = clip_.currentFrame() >= clip_.totalFrames();
    // A recording still loading counts as something to hear; arrived() starts it later because
    // beyondClip_ is set.
    const bool stillToHear = voice_.playing() || (!sound_ && load_.pending());
    if (ranToEnd && stillToHear) {
        beyondClip_ = true;
        return;
    }
    stopVoice();
}

std::optional<double> recordedNarration::spanPositionMs(rt::SpanVoiceId) const {
    if (!voice_.playing()) return std::nullopt;
    return placeMs();
}

void recordedNarration::pause(bool paused) {
    if (!beyondClip_ || paused == paused_) return;
    paused_ = paused;
    if (paused) stopVoice();
    else startVoice(placeMs_);
}

void recordedNarration::reset() {
    voice_.stop();
    clipPlaying_ = false;
    beyondClip_ = false;
    paused_ = false;
    placeMs_ = 0;
}
