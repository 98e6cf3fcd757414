#pragma once
// The narration and song clips beside the pages ("readToMe_Text", "playToMe_Text",
// "theSong"): frame 1 is the rest frame (it stops the clip; a narration clip shows the page's
// text there without voice), playing runs from frame 2, and the last frame raises the
// bubbling "audioFinished" and stops.
//
// While the clip's voice plays, its text box highlights the word being spoken. The word
// follows the mixer's place in the voice, not the clip's frame, so it stays with what is
// heard through pauses and resumes; the timings are the ones the build wrote beside the
// sound (docs/sound.md). A clip that is silent, or whose sound has no timings, shows its
// text as it is.
//
// With the "My voice" switch on, a page that has the parent's recording plays it in place of
// the clip's own voice (useRecording; recordedNarration.h), with no word highlighted. The
// clip runs as before; when it reaches its last frame before the recording has ended, it
// holds there and raises "audioFinished" when the recording ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/recordedNarration.h"
#include "book/spokenWords.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class ClassRegistry;
class TextBox;
}  // namespace rt

class narrationClip : public rt::Clip {
public:
    static constexpr const char* className = "narrationClip";

    explicit narrationClip(const rt::ClipInit& init);

    // The sound the clip's timeline plays (its first sound span), or empty.
    const std::string& soundName() const { return sound_; }
    // The index of the timed word highlighted now.
    std::optional<std::size_t> highlightedWord() const { return shownWord_; }

    // Plays the recording of the book's page in place of the clip's voice from now on, when
    // the switch is on and the page has one; otherwise (and after a recording that cannot be
    // played) the clip keeps its own voice. Asking again for the same page changes nothing.
    void useRecording(int book, int page);
    // The recorded voice plays in place of the clip's own.
    bool playsRecording() const { return recorded_ && hasOwnSoundSink(); }
    // Held on the last frame until the recording ends.
    bool waitingForRecording() const { return recorded_ && recorded_->beyondClip(); }
    // While waiting: true pauses the recording, false resumes it.
    void pauseRecording(bool paused);
    // A clip that keeps step with the narration (the page's music delay, so that the music
    // sets in as long after the recording as after the built narration): held while this
    // clip waits for the recording, played on when the recording ends.
    void keepInStep(std::weak_ptr<rt::Clip> companion) { companion_ = std::move(companion); }

protected:
    void addedToStage() override;
    void removedFromStage() override;

private:
    void followVoice();
    void showWord(std::optional<std::size_t> word);
    void finished();
    void recordingEnded();
    void recordingFailed(const std::string& why);

    std::string sound_;
    std::weak_ptr<rt::TextBox> text_;
    std::shared_ptr<const rt::WordTimings> words_;
    std::vector<TextRange> ranges_;
    std::optional<std::uint64_t> rangesOfRevision_;  // the text's revision the ranges were found in
    std::optional<std::size_t> shownWord_;
    rt::FrameListenerHandle follow_;
    std::unique_ptr<recordedNarration> recorded_;
    std::weak_ptr<rt::Clip> companion_;
    bool companionHeld_ = false;
};

void registerNarrationClip(rt::ClassRegistry& registry);
