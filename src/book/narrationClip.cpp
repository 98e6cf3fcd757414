/*
 * Plays a page's narration and reports its end once, whether the voice is the built one or a
 * recording. The frame scripts handle rest and end, and the recording's callbacks take over when
 * it outlasts the clip. On the stage, a frame listener turns the voice's position into a word
 * index and then into a text range to highlight. The recording, the sound sink and the held
 * companion share state, so the order in which they are released matters.
 */
#include "book/narrationClip.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "runtime/base/log.h"
#include "runtime/display/symbol.h"
#include "runtime/display/text_box.h"
#include "runtime/media/sound/sound_system.h"
#include "voice/voiceRecordings.h"

namespace {

// The spoken word in the menus' coral, on a pale peach pill that the narration band's cream
// shows through softly.
constexpr rt::TextHighlightStyle spokenWordStyle{{0xe0604c, 1}, {0xffd9cc, 0.85}};

}  // namespace

narrationClip::narrationClip(const rt::ClipInit& init) : rt::Clip(init) {
    if (symbol() && !symbol()->timeline.sounds.empty()) sound_ = symbol()->timeline.sounds.front().sound;
    // Only the first text box among the children is followed and highlighted.
    for (const auto& child : children())
        if (auto box = std::dynamic_pointer_cast<rt::TextBox>(child)) {
            text_ = box;
            box->setHighlightStyle(spokenWordStyle);
            break;
        }
    addFrameScript(1, [this] {
        stop();
        if (recorded_) recorded_->reset();
        companionHeld_ = false;
    });
    // In a clip of one frame the rest frame is also the last, and resting there must not count as
    // the end of the narration.
    if (totalFrames() > 1)
        addFrameScript(totalFrames(), [this] {
            stop();
            if (!waitingForRecording()) return finished();
            // finished() comes when the recording ends; what keeps step waits with it.
            if (auto companion = companion_.lock(); companion && companion->isPlaying()) {
                // Noting that the companion was stopped here lets recordingEnded() resume it
                // without starting one that was already still.
                companion->stop();
                companionHeld_ = true;
            }
        });
}

void narrationClip::recordingEnded() {
    if (auto companion = companion_.lock(); companion && companionHeld_) companion->play();
    companionHeld_ = false;
    finished();
}

void narrationClip::finished() {
    rt::Event event("audioFinished", true);
    dispatchEvent(event);
}

void narrationClip::useRecording(int book, int page) {
    // A recording that failed leaves its object in place, so asking for the same page again
    // returns here and does not retry it.
    if (recorded_ && recorded_->book() == book && recorded_->page() == page) return;
    auto* store = appServices::recordings();
    if (!store || !store->myVoiceOn() || !store->has(book, page)) return;
    // The sink is detached first because the assignment below destroys the previous recording,
    // which the clip would otherwise still point to.
    setOwnSoundSink(nullptr);
    recorded_ = std::make_unique<recordedNarration>(
        *this, book, page, [this] { recordingEnded(); }, [this](const std::string& why) { recordingFailed(why); });
    setOwnSoundSink(recorded_.get());
    showWord(std::nullopt);
}

void narrationClip::recordingFailed(const std::string& why) {
    rt::log("recordings: the recording of book " + std::to_string(recorded_->book()) + " page " +
            std::to_string(recorded_->page()) + " is skipped, the built narration plays: " + why);
    // Read before reset(), since the answer decides whether the clip is already holding on its
    // last frame. If it is, no frame script will raise the end any more, so it is raised below.
    const bool waited = recorded_->beyondClip();
    recorded_->reset();
    // The object stays (this runs inside it) but hears nothing more.
    setOwnSoundSink(nullptr);
    if (waited) recordingEnded();
}

void narrationClip::pauseRecording(bool paused) {
    if (recorded_) recorded_->pause(paused);
}

void narrationClip::addedToStage() {
    rt::Clip::addedToStage();
    // Without a sound or a text box there is nothing to follow, so no frame listener is set up.
    if (sound_.empty() || text_.expired()) return;
    follow_ = rt::FrameListenerHandle::listen(*stage(), [this] { followVoice(); });
}

void narrationClip::removedFromStage() {
    follow_.remove();
    showWord(std::nullopt);
    rt::Clip::removedFromStage();
    if (recorded_) recorded_->reset();
}

void narrationClip::followVoice() {
    // The built timings are not the parent's: a recorded page highlights nothing.
    if (playsRecording()) {
        showWord(std::nullopt);
        return;
    }
    const std::optional<double> at = soundPositionMs(sound_);
    if (!at) {
        showWord(std::nullopt);
        return;
    }
    auto box = text_.lock();
    // The timings are looked up again on each frame until the bank has them, and then kept.
    if (!words_) {
        // The bank reads the timings with the sound, which is loaded once it plays.
        if (auto* sound = appPlatform::get().sound) words_ = sound->bank().words(sound_);
        if (!words_) return;
    }
    // Ranges are positions in the text, so a changed text needs them found again; the revision
    // spares that search on the other frames.
    if (box && rangesOfRevision_ != box->revision()) {
        ranges_ = spokenWordRanges(box->text(), *words_);
        rangesOfRevision_ = box->revision();
    }
    const auto word = rt::spokenWordAt(*words_, *at);
    // The text may yield fewer ranges than there are timed words. An index past them highlights
    // nothing, which also keeps the lookup in showWord within bounds.
    showWord(word && *word < ranges_.size() ? word : std::nullopt);
}

void narrationClip::showWord(std::optional<std::size_t> word) {
    // Called on every frame, this touches the text box only when the word changes.
    if (word == shownWord_) return;
    shownWord_ = word;
    auto box = text_.lock();
    if (!box) return;
    if (word) box->setHighlight(ranges_[*word].begin, ranges_[*word].end);
    else box->clearHighlight();
}

void registerNarrationClip(rt::ClassRegistry& registry) { registry.add<narrationClip>(narrationClip::className); }
