/*
 * Lets a parent record, hear and delete the narration of each page of a book. activity_ and
 * activePage_ drive everything: a recording or a playback starts only from idle, and refresh
 * derives the state of the buttons and texts from these two and the store. A take goes from
 * recording through saving to idle, a playback from loading through playing to idle. open must
 * come first, as it fills the rows and words and starts the frame listener that polls the
 * recorder. Whatever silences the other sounds through hush_ has to release it on every way out.
 */
#include "voice/myVoiceScreen.h"

#include <cmath>

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "cover/closeAnimations.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/symbol.h"
#include "runtime/display/text_box.h"
#include "runtime/media/sound/sound_system.h"
#include "voice/bookPageArt.h"

namespace {

constexpr const char* noMicrophone = "There is no microphone.";
// The thumbnail is the page made small enough to fit its frame in the row (27 x 40).
constexpr double thumbScale = 40.0 / 480.0;

// Rounds to whole seconds before splitting, so 59,600 ms gives 60 s and "1:00", and 61,400 ms
// gives "1:01"; seconds below ten get a leading zero.
std::string minutesAndSeconds(double ms) {
    const int seconds = static_cast<int>(std::lround(ms / 1000));
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string pageName(int page) { return page == 1 ? "Title page" : "Page " + std::to_string(page); }

// A missing clip or text box is passed over, so callers need not check the artwork.
void setText(const std::shared_ptr<rt::Clip>& within, std::string_view name, const std::string& text) {
    if (!within) return;
    if (auto box = within->child<rt::TextBox>(name)) box->setText(text);
}

}  // namespace

myVoiceScreen::myVoiceScreen(const rt::ClipInit& init) : rt::Clip(init) { stop(); }

myVoiceScreen::~myVoiceScreen() {
    // Everything the screen started goes with it, the hush last so that the other sounds
    // come back only once nothing of this screen plays.
    tick_.remove();
    stageListeners_.clear();
    save_.cancel();
    load_.cancel();
    playback_.stop();
    recorder_.reset();
    hush_.release();
}

std::shared_ptr<rt::Clip> myVoiceScreen::panel() const { return child<rt::Clip>("panel"); }

// The dialog's visibility is the only record that a question is open; no separate flag is kept.
bool myVoiceScreen::confirming() const {
    auto p = panel();
    auto dialog = p ? p->childByName("confirmDialog") : nullptr;
    return dialog && dialog->visible();
}

// Gives null, with a log line, when the clip is missing, so each button has to be checked before
// use.
std::unique_ptr<gbutton> myVoiceScreen::button(const std::shared_ptr<rt::Clip>& within, std::string_view name,
                                               std::function<void()> onClick) {
    auto clip = within ? within->child<rt::Clip>(name) : nullptr;
    if (!clip) {
        rt::log("myVoiceScreen: no button \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto b = std::make_unique<gbutton>(clip);
    std::weak_ptr<rt::DisplayObject> self = shared();
    b->setController([self, onClick = std::move(onClick)](gbutton&, rt::Event&) {
        // The lock holds the screen until onClick returns, since the click may be the one that
        // closes and removes it; after the screen has gone the click does nothing.
        if (auto alive = self.lock()) onClick();
    });
    b->addTheEvents(true);
    return b;
}

void myVoiceScreen::open(int book, std::function<void()> onClose) {
    // A book number the store does not accept falls back to book 1, so later calls to the store
    // have a valid book.
    book_ = voiceRecordings::validPage(book, 1) ? book : 1;
    onClose_ = std::move(onClose);
    resizeForAndroid::expandToFillScreen(childByName("backdrop"));
    auto p = panel();
    resizeForAndroid::expandToScreen(p, -1, -1, false, false, true);
    if (library()) {
        // The book's name is the text of a symbol such as "card1Title"; without such a text symbol
        // it reads "Book 1".
        const rt::Symbol* title = library()->find("card" + std::to_string(book_) + "Title");
        setText(p, "bookName",
                title && title->kind == rt::Symbol::Kind::Text ? title->text.text : "Book " + std::to_string(book_));
    }
    buildRows();
    close_ = button(p, "but_close", [this] { close(); });
    deleteAll_ = button(p, "but_deleteAll", [this] { askDeleteAll(); });
    if (auto card = p ? p->child<rt::Clip>("recordingCard") : nullptr)
        cardStop_ = button(card, "but_cardStop", [this] { stopPressed(); });
    if (auto dialog = p ? p->child<rt::Clip>("confirmDialog") : nullptr) {
        cancel_ = button(dialog, "but_cancel", [this] { answerDeleteAll(false); });
        confirm_ = button(dialog, "but_confirmDelete", [this] { answerDeleteAll(true); });
    }
    if (!appPlatform::get().microphone) showMessage(noMicrophone);
    if (rt::Stage* s = appPlatform::get().stage) {
        // Each keeps the screen alive while it runs: closing may remove it.
        std::weak_ptr<rt::DisplayObject> self = shared();
        auto screen = [self] { return std::static_pointer_cast<myVoiceScreen>(self.lock()); };
        tick_ = rt::FrameListenerHandle::listen(*s, [screen] {
            if (auto alive = screen()) alive->everyFrame();
        });
        // Going to the background stops the work but leaves the screen open; the Back and Home
        // keys below close it.
        stageListeners_.push_back(
            rt::ListenerHandle::listen(s->root(), rt::stageEvents::deactivate, [screen](rt::Event&) {
                if (auto alive = screen()) alive->stopAll();
            }));
        stageListeners_.push_back(
            rt::ListenerHandle::listen(s->root(), rt::stageEvents::keyDown, [screen](rt::Event& e) {
                const int code = static_cast<rt::KeyEvent&>(e).keyCode();
                if (code != rt::keys::back && code != rt::keys::home) return;
                if (auto alive = screen()) alive->close();
            }));
    }
    refresh();
}

// Pages count from 1 and the arrays from 0, so page 3 lives at index 2. A row whose clip is
// missing keeps null members and empty words, which refresh skips and startRecording turns away.
void myVoiceScreen::buildRows() {
    auto p = panel();
    const auto& lib = library();
    for (int page = 1; page <= pageCount; ++page) {
        pageRow& row = rows_[static_cast<std::size_t>(page - 1)];
        row.clip = p ? p->child<rt::Clip>("page" + std::to_string(page)) : nullptr;
        if (!row.clip) continue;
        setText(row.clip, "pageName", pageName(page));
        row.length = row.clip->child<rt::TextBox>("length");
        row.mark = row.clip->childByName("recordedMark");
        if (lib) {
            const bookPageArt art = findBookPage(*lib, book_, page);
            // The words serve twice: the card shows them during a take, and an empty entry marks a
            // page that cannot be recorded.
            words_[static_cast<std::size_t>(page - 1)] = art.words;
            auto holder = row.clip->child<rt::Container>("thumb");
            if (auto still = holder ? makePageStill(*lib, art.sceneSymbol) : nullptr) {
                still->setScale(thumbScale);
                holder->addChild(still);
            }
        }
        row.record = button(row.clip, "but_record", [this, page] { startRecording(page); });
        row.stop = button(row.clip, "but_stop", [this] { stopPressed(); });
        row.play = button(row.clip, "but_play", [this, page] { play(page); });
        row.remove = button(row.clip, "but_delete", [this, page] { remove(page); });
        // Stop is pressed while recording or listening: it makes no sound of its own.
        if (row.stop) row.stop->setSound("");
    }
    if (cardStop_) cardStop_->setSound("");
}

// Has to run after each change of activity_, activePage_ or the store, because nothing else
// updates the rows. While page 3 records, for example, the Stop of row 3 is the only row button
// enabled.
void myVoiceScreen::refresh() {
    voiceRecordings* store = appServices::recordings();
    const bool idle = activity_ == activity::idle;
    const bool microphone = appPlatform::get().microphone != nullptr;
    for (int page = 1; page <= pageCount; ++page) {
        pageRow& row = rows_[static_cast<std::size_t>(page - 1)];
        const bool has = store && store->has(book_, page);
        const bool active = activePage_ == page && !idle;
        // A page without words (the song page) has no narration for a recording to stand in
        // for, so it takes none: a take there would never be heard.
        const bool narrated = !words_[static_cast<std::size_t>(page - 1)].empty();
        if (row.mark) row.mark->setVisible(has);
        if (row.length) {
            std::string text = has        ? minutesAndSeconds(store->durationMs(book_, page))
                               : narrated ? "No recording"
                                          : "Its song plays";
            if (active && activity_ == activity::saving) text = "Saving...";
            row.length->setText(text);
        }
        if (row.record) row.record->disableEnable(!(idle && microphone && store && narrated));
        // A save cannot be stopped, so Stop is disabled during it even on the active page.
        if (row.stop) row.stop->disableEnable(!(active && activity_ != activity::saving));
        if (row.play) row.play->disableEnable(!(idle && has));
        if (row.remove) row.remove->disableEnable(!(idle && has));
    }
    if (deleteAll_) deleteAll_->disableEnable(!(idle && store && store->count(book_) > 0));
}

void myVoiceScreen::showMessage(std::string text) {
    message_ = std::move(text);
    auto p = panel();
    setText(p, "micMessage", message_);
    if (auto box = p ? p->childByName("micMessage") : nullptr) box->setVisible(!message_.empty());
}

void myVoiceScreen::showCard(bool show) {
    auto p = panel();
    auto card = p ? p->child<rt::Clip>("recordingCard") : nullptr;
    if (!card) return;
    card->setVisible(show);
    if (!show) return;
    // activePage_ must already be the page being recorded: at its idle value 0 the index below
    // would be -1.
    setText(card, "title", "Recording: " + pageName(activePage_));
    const std::string& words = words_[static_cast<std::size_t>(activePage_ - 1)];
    setText(card, "words", words);
}

void myVoiceScreen::startRecording(int page) {
    voiceRecordings* store = appServices::recordings();
    // The buttons are disabled in these cases too, but the handlers are public and check for
    // themselves.
    if (activity_ != activity::idle || !store || !voiceRecordings::validPage(book_, page)) return;
    if (words_[static_cast<std::size_t>(page - 1)].empty()) return;
    rt::Microphone* mic = appPlatform::get().microphone;
    if (!mic) {
        showMessage(noMicrophone);
        return;
    }
    appServices::restartParentMenuTimeout();
    // The other sounds go down before the microphone starts, so the take does not begin with them.
    hush_.engage();
    recorder_ = std::make_unique<rt::VoiceRecorder>(*mic, voiceRecordings::limitMs);
    // On failure activity_ is still idle, so only the recorder and the hush have to be undone.
    if (rt::Status started = recorder_->start(); !started) {
        recorder_.reset();
        hush_.release();
        showMessage(started.error());
        refresh();
        return;
    }
    showMessage("");
    activity_ = activity::recording;
    activePage_ = page;
    showCard(true);
    // Fills the meter and the time left at once instead of leaving old values until the next
    // frame.
    everyFrame();
    refresh();
}

// Stop saves a take but merely ends a loading or a playback; when idle or saving it does nothing.
void myVoiceScreen::stopPressed() {
    if (activity_ == activity::recording) {
        if (recorder_) recorder_->stop();
        finishTake();
    } else if (activity_ == activity::loading || activity_ == activity::playing) {
        endPlayback();
    }
}

void myVoiceScreen::finishTake() {
    voiceRecordings* store = appServices::recordings();
    // The samples have to be taken out before the reset destroys the recorder that holds them.
    std::vector<float> take = recorder_ ? recorder_->takeSamples() : std::vector<float>{};
    recorder_.reset();
    hush_.release();
    showCard(false);
    const int page = activePage_;
    // Nothing recorded means nothing to save, and any earlier recording of the page stays.
    if (take.empty() || !store) {
        activity_ = activity::idle;
        activePage_ = 0;
        refresh();
        return;
    }
    // Set before the save starts, so that saved finds the state it checks for whenever the report
    // comes.
    activity_ = activity::saving;
    refresh();
    save_ = store->save(book_, page, std::move(take), [this, page](rt::Status outcome) { saved(page, outcome); });
}

void myVoiceScreen::saved(int page, const rt::Status& outcome) {
    // The state returns to idle only if it still belongs to this save; an error is shown in either
    // case.
    if (activity_ == activity::saving && activePage_ == page) {
        activity_ = activity::idle;
        activePage_ = 0;
    }
    if (!outcome) showMessage(outcome.error());
    refresh();
}

void myVoiceScreen::play(int page) {
    voiceRecordings* store = appServices::recordings();
    if (activity_ != activity::idle || !store || !store->has(book_, page)) return;
    activity_ = activity::loading;
    activePage_ = page;
    // The hush turns down the voices present at this moment. The recording's own voice starts
    // later, so it keeps its volume.
    hush_.engage();
    refresh();
    load_ = store->load(book_, page, [this, page](rt::Result<std::shared_ptr<const rt::SoundBuffer>> sound) {
        // A result that arrives after the loading was ended, or for another page, is ignored.
        if (activity_ != activity::loading || activePage_ != page) return;
        auto* system = appPlatform::get().sound;
        if (!sound || !system) {
            if (!sound) showMessage("This recording cannot be played: " + sound.error());
            endPlayback();
            return;
        }
        const rt::VoiceId id = system->mixer().play(sound.value(), {}, [this] { playbackEnded(); });
        // An id of 0 means no voice was started and no end will be reported, so the playback is
        // ended here.
        if (id == 0) {
            endPlayback();
            return;
        }
        playback_ = rt::VoiceHandle(system->mixer(), id);
        activity_ = activity::playing;
        refresh();
    });
}

void myVoiceScreen::playbackEnded() {
    // The voice has ended by itself; the handle lets go of it so that endPlayback has nothing left
    // to stop.
    playback_.release();
    endPlayback();
}

// The common way back to idle for Stop, a failed load and the natural end. The voice stops before
// the hush is released, so the other sounds do not return over it.
void myVoiceScreen::endPlayback() {
    load_.cancel();
    playback_.stop();
    hush_.release();
    activity_ = activity::idle;
    activePage_ = 0;
    refresh();
}

void myVoiceScreen::remove(int page) {
    voiceRecordings* store = appServices::recordings();
    if (activity_ != activity::idle || !store) return;
    store->remove(book_, page);
    refresh();
}

void myVoiceScreen::askDeleteAll() {
    voiceRecordings* store = appServices::recordings();
    // With nothing recorded there is nothing to ask about, so the dialog stays hidden.
    if (activity_ != activity::idle || !store || store->count(book_) == 0) return;
    auto p = panel();
    auto dialog = p ? p->child<rt::Clip>("confirmDialog") : nullptr;
    if (!dialog) return;
    setText(
        dialog, "question",
        "Delete every recording of " +
            (p->child<rt::TextBox>("bookName") ? p->child<rt::TextBox>("bookName")->text() : std::string("this book")) +
            "?");
    dialog->setVisible(true);
}

void myVoiceScreen::answerDeleteAll(bool remove) {
    auto p = panel();
    if (auto dialog = p ? p->childByName("confirmDialog") : nullptr) dialog->setVisible(false);
    // Opening the dialog does not change activity_, so idle is checked again before anything is
    // deleted; Cancel only hides the dialog.
    if (voiceRecordings* store = appServices::recordings(); remove && store && activity_ == activity::idle)
        store->removeBook(book_);
    refresh();
}

void myVoiceScreen::stopAll() {
    if (recorder_) {
        // The take is dropped: the page keeps the recording it had.
        recorder_.reset();
        showCard(false);
        rt::log("myVoiceScreen: a recording was left unfinished and dropped");
    }
    load_.cancel();
    playback_.stop();
    hush_.release();
    // A save under way keeps its state and page, so that its report can still bring the screen
    // back to idle.
    if (activity_ != activity::saving) {
        activity_ = activity::idle;
        activePage_ = 0;
    }
    refresh();
}

void myVoiceScreen::close() {
    // onClose may lead back into stopAll and the removal of the screen; the flag, never reset,
    // makes a second close do nothing.
    if (closing_) return;
    closing_ = true;
    stopAll();
    tick_.remove();
    stageListeners_.clear();
    // Moved into a local, the callback stays alive while it runs, even if it gives up the screen.
    if (auto done = std::move(onClose_)) done();
}

void myVoiceScreen::everyFrame() {
    // The closing cover is noticed by polling here; after close nothing more of the frame may run.
    if (closeAnimations::isClosed) {
        close();
        return;
    }
    if (activity_ != activity::recording || !recorder_) return;
    recorder_->poll();
    auto p = panel();
    auto card = p ? p->child<rt::Clip>("recordingCard") : nullptr;
    if (card) {
        if (auto meter = card->childByName("meter")) meter->setScaleX(std::clamp(recorder_->level(), 0.0f, 1.0f));
        // Rounded up to whole seconds and never below zero: 12,300 ms left becomes 13,000 and
        // shows "0:13 left", and 0:00 appears only when no time remains.
        const double left = std::max(0.0, voiceRecordings::limitMs - recorder_->elapsedMs());
        setText(card, "timeLeft", minutesAndSeconds(std::ceil(left / 1000) * 1000) + " left");
    }
    // The recorder can end by itself, as at the time limit; the take is then saved just as after
    // Stop.
    if (!recorder_->recording()) finishTake();
}
