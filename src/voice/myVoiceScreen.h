#pragma once
// The recording screen of a book ("myVoiceScreen"): the seven pages, each with its picture,
// the mark and length of its recording, and record, stop, play and delete; "Delete all"
// behind a confirmation; a close button. While recording, a card shows the page's words
// large, a level meter and the time left of the minute a page may have; the recording stops
// by itself at the limit and is saved. Only Stop and the limit save a take: closing, the
// Back or Home key, the cover closing or the app going to the background drop the take
// being recorded (the page keeps the recording it had) and stop a playback.
//
// While recording and while playing back every other sound of the app is silenced. Without
// a microphone, or when its start fails, the screen says why in the place of the book's
// name and records nothing.
//
// Made from its symbol by the reading-mode controls, which add it over the screen and
// remove it again; it keeps everything it starts in handles, so going (with the frame it
// was opened on, or with the app) leaves nothing running.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/gbutton.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"
#include "runtime/media/sound/voice_handle.h"
#include "runtime/media/sound/voice_recorder.h"
#include "voice/otherSoundsHush.h"
#include "voice/voiceRecordings.h"

namespace rt {
class TextBox;
}

class myVoiceScreen : public rt::Clip {
public:
    static constexpr int pageCount = voiceRecordings::pageCount;
    enum class activity { idle, recording, saving, loading, playing };

    explicit myVoiceScreen(const rt::ClipInit& init);
    ~myVoiceScreen() override;

    // Shows the book (1 or 2) and fits the screen to the display. onClose runs once, after
    // everything has stopped, when the parent closes the screen (close button or keys).
    void open(int book, std::function<void()> onClose);
    // Stops and drops whatever records, saves' reports aside, and stops a playback.
    void stopAll();
    // stopAll, then onClose.
    void close();

    int book() const { return book_; }
    activity current() const { return activity_; }
    int activePage() const { return activePage_; }
    // The microphone's or the store's message shown, empty when none.
    const std::string& message() const { return message_; }
    bool confirming() const;

    // The handlers, public for the buttons.
    void startRecording(int page);
    void stopPressed();
    void play(int page);
    void remove(int page);
    void askDeleteAll();
    void answerDeleteAll(bool remove);

private:
    struct pageRow {
        std::shared_ptr<rt::Clip> clip;
        std::unique_ptr<gbutton> record, stop, play, remove;
        std::shared_ptr<rt::TextBox> length;
        std::shared_ptr<rt::DisplayObject> mark;
    };

    std::shared_ptr<rt::Clip> panel() const;
    std::unique_ptr<gbutton> button(const std::shared_ptr<rt::Clip>& within, std::string_view name,
                                    std::function<void()> onClick);
    void buildRows();
    void refresh();
    void showMessage(std::string text);
    void showCard(bool show);
    void everyFrame();
    void finishTake();
    void saved(int page, const rt::Status& outcome);
    void playbackEnded();
    void endPlayback();

    int book_ = 1;
    activity activity_ = activity::idle;
    int activePage_ = 0;
    std::string message_;
    std::function<void()> onClose_;
    std::array<pageRow, pageCount> rows_;
    std::array<std::string, pageCount> words_;
    std::unique_ptr<gbutton> close_, deleteAll_, cardStop_, cancel_, confirm_;
    std::unique_ptr<rt::VoiceRecorder> recorder_;
    voiceRecordings::SaveHandle save_;
    voiceRecordings::LoadHandle load_;
    rt::VoiceHandle playback_;
    otherSoundsHush hush_;
    rt::FrameListenerHandle tick_;
    std::vector<rt::ListenerHandle> stageListeners_;
    bool closing_ = false;
};
