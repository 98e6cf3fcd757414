/*
 * Runs a book page from arrival to release. Resuming the page starts its narration; while that
 * speaks, the page's own animation waits, and audioFinishedFromReplay sets it playing. When the
 * animation comes to rest, setupAnimationsAndAmbients moves on by itself in auto-play, hands over
 * to the closing steps when the cover is closed, or else starts the timers and builds the
 * hotspots. isPlayingNar, b_restartAudio and b_restartAnimation carry the state between these
 * calls. setMain has to come before a resume, because the narration, music and song clips are
 * looked up on the main animation.
 */
#include "book/scene.h"

#include <string_view>
#include <utility>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/hotSpot.h"
#include "book/narrationClip.h"
#include "book/sceneController.h"
#include "book/screenTouch.h"
#include "book/sparkleTouch.h"
#include "cover/closeAnimations.h"
#include "runtime/display/shape.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace {

void setUntouchable(rt::Clip& clip) {
    clip.setTouchEnabled(false);
    clip.setTouchChildren(false);
}

// A clip on its last frame has finished and is only stopped; one on frame 1 plays from
// frame 2; any other plays on. true when it was set playing.
bool startClip(rt::Clip& clip) {
    if (clip.currentFrame() >= clip.totalFrames()) {
        clip.stop();
        return false;
    }
    if (clip.currentFrame() == 1) clip.gotoAndPlay(2);
    else clip.play();
    return true;
}

void toRest(const std::shared_ptr<rt::Clip>& clip) {
    if (clip) clip->gotoAndStop(1);
}

// The book and page of a page named "game1_sceneAnim3" (the controller's page names); 0 and
// 0 for any other name.
std::pair<int, int> bookAndPage(const std::string& name) {
    constexpr std::string_view prefix = "game", infix = "_sceneAnim";
    const auto at = name.find(infix);
    if (!name.starts_with(prefix) || at == std::string::npos) return {0, 0};
    // "game1_sceneAnim3" has the infix at 5, so the book is the one character from 4 and the page
    // is what follows from 15: 1 and 3.
    const std::string book = name.substr(prefix.size(), at - prefix.size()), page = name.substr(at + infix.size());
    auto number = [](const std::string& digits) {
        // At most two digits are let through, so std::stoi can neither throw nor overflow; "123"
        // or "3b" gives 0.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return std::stoi(digits);
    };
    return {number(book), number(page)};
}

// Starts or stops the narration clip of the reading mode. A clip held on its last frame for
// the parent's recording still counts as playing: its "audioFinished" is yet to come.
bool runNarration(rt::Clip& clip, bool play, const std::string& pageName, const std::shared_ptr<rt::Clip>& music) {
    auto* narration = dynamic_cast<narrationClip*>(&clip);
    if (narration && play) {
        const auto [book, page] = bookAndPage(pageName);
        // The recording is chosen before waitingForRecording() is asked below, so the answer is
        // about this page's recording.
        narration->useRecording(book, page);
        narration->keepInStep(music);
    }
    if (narration && narration->waitingForRecording()) {
        // The clip itself has already run out here, so startClip would only stop it and report
        // that nothing plays. The recording is paused or resumed instead.
        narration->pauseRecording(!play);
        return play;
    }
    if (play) return startClip(clip);
    clip.stop();
    return false;
}

bool readToMe() { return globalSettings::MODE == "ReadToMe"; }
bool playToMe() { return globalSettings::MODE == "PlayToMe"; }

}  // namespace

scene::~scene() {
    // Only what is the page's own: the controller and the main animation may be gone.
    for (auto& spot : lstHotSpots) spot->destroy();
}

std::shared_ptr<rt::Clip> scene::numbered(const char* prefix, int n) const {
    return child<rt::Clip>(std::string(prefix) + std::to_string(n));
}

std::shared_ptr<rt::Clip> scene::onMain(const char* name) const {
    auto main = theMain.lock();
    return main ? main->child<rt::Clip>(name) : nullptr;
}

bool scene::atRest() const {
    const std::string label = currentLabel();
    return label == "activity" || label == "activity1";
}

void scene::setMain(std::weak_ptr<rt::Clip> main, std::weak_ptr<sceneController> controller) {
    theMain = std::move(main);
    theController = std::move(controller);
    ambientMouseDisable();
}

void scene::setSparkle(std::weak_ptr<sparkleTouch> sparkle) {
    auto area = child<screenTouch>("touchScreenObj");
    touchScreenObj = area;
    if (!area) return;
    area->setSparkle(std::move(sparkle));
    area->addEvent(true);
}

void scene::ambientMouseDisable() {
    for (int n = 1; n <= maxNumbered; ++n)
        if (auto ambient = numbered("ambient_", n)) setUntouchable(*ambient);
}

void scene::textController(bool play) {
    // The links are dropped before the early return, so a page whose main animation is gone does
    // not keep pointing at old clips.
    readToMe2.reset();
    playToMe2.reset();
    bgMusic.reset();
    isPlayingNar = false;
    if (theMain.expired()) return;

    auto read = onMain("readToMe_Text");
    auto played = onMain("playToMe_Text");
    auto music = onMain("readToMe_bgMusic");
    auto song = onMain("theSong");
    for (const auto& clip : {read, played, music, song})
        if (clip) setUntouchable(*clip);
    readToMe2 = read;
    playToMe2 = played;
    bgMusic = music;
    theSong = song;

    // Any mode other than "ReadToMe" picks the "PlayToMe" clip here; the silent branch below
    // checks the mode again before it shows the text.
    auto& current = readToMe() ? read : played;
    auto& other = readToMe() ? played : read;
    if (!globalSettings::b_NarratorOn) {
        // The page's text shows without voice.
        if ((readToMe() || playToMe()) && current) {
            current->gotoAndStop(1);
            current->setVisible(true);
        }
    } else {
        if (other) {
            other->stop();
            other->setVisible(false);
        }
        if (current) {
            current->setVisible(true);
            const bool playing = runNarration(*current, play, name(), music);
            // Noted on a resume only. On a pause the flag keeps the false set at the top, so the
            // next resume decides afresh whether the page must wait.
            if (play) isPlayingNar = playing;
        }
    }
    // The music delay keeps step with a narration that waits for the parent's recording.
    auto* narration = dynamic_cast<narrationClip*>(current.get());
    const bool narrationWaits = globalSettings::b_NarratorOn && narration && narration->waitingForRecording();

    if (globalSettings::BG_Ground_Music_ON && music) {
        if (play) {
            // Restarting the music clip now would let it run ahead of a narration that stands
            // still on its last frame.
            if (!narrationWaits) startClip(*music);
            if (b_bkmusicPlaying) {
                appServices::playBKMusic(true);
                b_bkmusicPlaying = false;
            }
        } else {
            // Remembers that the background music was on, so the resume branch above turns it back
            // on once and then forgets it.
            if (appServices::b_bkMusicPlaying) b_bkmusicPlaying = true;
            music->stop();
        }
    }

    // With the cover closed in auto-play the song is left as it is, neither started nor stopped.
    if (song && !(closeAnimations::isClosed && globalSettings::b_autoPlay_ReadMode)) {
        if (play) startClip(*song);
        else song->stop();
    }
}

void scene::setSwitchedHotSpots(bool shown) {
    for (int n = 1; n <= maxSwitched; ++n) {
        // A cloud takes the place of the hotspot of its number.
        if (numbered("cloud_", n)) continue;
        if (auto spot = numbered("hotspot_", n)) {
            spot->setVisible(shown);
            spot->gotoAndStop(1);
        }
    }
}

void scene::pause(bool paused) {
    if (auto area = touchScreenObj.lock()) area->pause(paused);
    textController(!paused);
    if (paused) {
        if (auto nar = child<rt::Clip>("thenar"); nar && nar->currentFrame() != 1) nar->gotoAndStop(1);
        setSwitchedHotSpots(false);
        // On a resting frame the page already stands still; elsewhere it is in the intro or a
        // hotspot animation and has to be held.
        if (!atRest()) stop();
    } else {
        setSwitchedHotSpots(true);
        // Must follow textController, which works out isPlayingNar. While the narration speaks the
        // page stays put, and audioFinishedFromReplay plays it on; without a narration it goes on
        // at once.
        if (!atRest() && !isPlayingNar) play();
    }
}

void scene::audioFinishedFromReplay() {
    b_reachActivityEnd = true;
    // A first narration that ends releases the intro. A replay asked for by restart1 leaves the
    // page at rest, since its intro has been seen.
    if (!b_restartAudio) {
        if (isPlayingNar) play();
        isPlayingNar = false;
    }
    // reset() took the listeners off when the replay began; they go back on now that it has been
    // heard.
    if (b_restartAnimation && b_restartAudio)
        for (auto& spot : lstHotSpots) spot->addEvent(true);
    b_restartAudio = false;
    b_restartAnimation = false;
}

void scene::showHotSpotAreas() {
    // The resting frame runs this again after every hotspot animation, so an existing painter is
    // kept and not stacked.
    if (!globalSettings::b_showHotSpots || childByName("mchotSpotPainter")) return;
    // A container that neither takes touches nor hands them on lets them through to the
    // hotspots under it.
    auto painter = std::make_shared<rt::Clip>();
    painter->setName("mchotSpotPainter");
    painter->setAlpha(0.3);
    setUntouchable(*painter);
    auto fill = std::make_shared<rt::Shape>();
    auto& g = fill->graphics();
    g.beginFill(0xff794b);
    auto paint = [&](const std::shared_ptr<rt::Clip>& area) {
        if (!area) return;
        // Measured in the page's own coordinates, because the painter is added as a child of the
        // page.
        const rt::Rect box = area->bounds(this);
        g.drawRect(box.x, box.y, box.width, box.height);
    };
    for (int n = 1; n <= maxSwitched; ++n) paint(numbered("hotspot_", n));
    paint(child<rt::Clip>("restart"));
    g.endFill();
    painter->addChild(fill);
    addChild(painter);
}

void scene::setupAnimationsAndAmbients() {
    showHotSpotAreas();
    b_reachActivityEnd = true;
    isPlayingNar = false;

    if (globalSettings::b_autoPlay_ReadMode) {
        // No hotspots, clouds or prompts in auto-play: the page turns by itself.
        if (titleTimeout::b_timeout) return;
        if (closeAnimations::isClosed) showIDLESClosedWhenAudioIsFinished();
        else if (auto controller = theController.lock()) controller->clickedRightTimeDelay();
        return;
    }
    if (closeAnimations::isClosed) {
        showIDLESClosedWhenAudioIsFinished();
        return;
    }
    if (auto& timeout = sceneController::thetitleTimeout) timeout->startTimer();
    if (auto& prompts = sceneController::theidleSounds) prompts->startTimer();

    // The page comes to rest again after each hotspot animation, and building the hotspots each
    // time would leave several for one clip.
    if (!gotDetails) {
        gotDetails = true;
        // Needs the page to be owned by a shared_ptr; shared_from_this throws otherwise. The cast
        // is there because it returns a pointer to a base type.
        auto self = std::dynamic_pointer_cast<scene>(shared_from_this());
        for (int n = 1; n <= maxNumbered; ++n) {
            if (auto cloud = numbered("cloud_", n)) {
                if (playToMe()) {
                    cloud->setTouchEnabled(true);
                    cloud->setTouchChildren(true);
                    lstClouds.push_back(cloud);
                } else {
                    setUntouchable(*cloud);
                }
            }
            if (auto spot = numbered("hotspot_", n)) {
                if (playToMe()) {
                    lstHotSpots.push_back(std::make_shared<hotSpot>(spot, self));
                } else {
                    setUntouchable(*spot);
                    spot->setVisible(false);
                }
            }
        }
        if (auto restart = child<rt::Clip>("restart")) {
            // Replaying makes sense only with a voice to replay, so without the narrator the
            // control is hidden even in "PlayToMe".
            if (globalSettings::b_NarratorOn && playToMe()) {
                lstHotSpots.push_back(std::make_shared<hotSpot>(restart, self, true));
            } else {
                setUntouchable(*restart);
                restart->setVisible(false);
            }
        }
    }
    ambientMouseDisable();
}

void scene::showIDLESClosedWhenAudioIsFinished() {
    // The page is silenced and stopped before the controller is told, so nothing of it plays on
    // under the closed cover.
    pause(true);
    if (auto& prompts = sceneController::theidleSounds) prompts->clearTimer();
    if (auto controller = theController.lock()) controller->autoPlayModeClose();
}

void scene::playAnimaton(const std::string& label, hotSpot& touched) {
    // A further touch on the hotspot whose animation is running is ignored, so the animation does
    // not start over.
    if (currentHotSpot.lock().get() == &touched) return;
    // A second hotspot cuts the first one's animation short.
    finishedAnimation(false);
    gotoAndPlay(label);
    // Set after finishedAnimation, which clears this link; the other way round the new hotspot
    // would be reset and forgotten at once. It is held weakly, as lstHotSpots owns it.
    currentHotSpot = touched.weak_from_this();
    ambientMouseDisable();
}

void scene::finishedAnimation(bool restartTimers) {
    auto current = currentHotSpot.lock();
    if (!current) return;
    current->reset();
    currentHotSpot.reset();
    // False when another animation follows directly: the prompt and timeout clocks then wait for
    // that one to end.
    if (!restartTimers) return;
    if (auto& prompts = sceneController::theidleSounds) prompts->startTimer();
    if (auto& timeout = sceneController::thetitleTimeout) timeout->startTimer();
}

void scene::disableEnableHotSpots(bool on) {
    for (int n = 1; n <= maxSwitched; ++n)
        if (auto spot = numbered("hotspot_", n)) {
            spot->setTouchEnabled(on);
            spot->setTouchChildren(on);
        }
}

void scene::restart1() {
    gotoAndStop("activity");
    ambientMouseDisable();
    reset();
    // Has to come after reset(), which clears both restart flags. With this one set, the end of
    // the narration does not play the intro again.
    b_restartAudio = true;
    for (const char* name : {"readToMe_Text", "playToMe_Text", "readToMe_bgMusic", "theSong"})
        if (auto clip = onMain(name)) {
            clip->gotoAndStop(1);
            setUntouchable(*clip);
        }
    textController(true);
    // reset() starts the prompt timer again if it cut a hotspot animation short, so the timer is
    // cleared after it; a prompt could otherwise fall into the replay.
    if (auto& prompts = sceneController::theidleSounds) prompts->clearTimer();
    ambientMouseDisable();
    b_restartAnimation = true;
    disableEnableHotSpots(false);
}

void scene::replayEndTextAudiowithHotspot(const std::string& childName) {
    if (!globalSettings::b_NarratorOn) return;
    if (auto clip = child<rt::Clip>(childName)) clip->gotoAndPlay(2);
}

void scene::gotoNextPage() {
    if (closeAnimations::isClosed) showIDLESClosedWhenAudioIsFinished();
    else if (auto controller = theController.lock()) controller->clickedRight(false);
}

void scene::closeOperation() {
    if (auto area = touchScreenObj.lock()) area->reset();
}

void scene::gotoCloseScreen() {
    // Already on the closing frame: going on would pause the page a second time.
    if (currentFrameLabel() == std::optional<std::string>("activityClose")) return;
    if (!globalSettings::b_autoPlay_ReadMode) pause(true);
    gotoAndStop("activityClose");
}

void scene::openOperation() {
    if (!globalSettings::b_autoPlay_ReadMode) return;
    auto area = touchScreenObj.lock();
    if (!area) return;
    if (auto sparkle = area->thesparkle.lock()) sparkle->touch(160, 240);
}

void scene::setSideClipsToRest() {
    // Back on frame 1, startClip later begins them from frame 2 instead of finding them finished.
    for (const char* name : {"readToMe_Text", "playToMe_Text", "readToMe_bgMusic", "theSong"}) toRest(onMain(name));
    readToMe2.reset();
    playToMe2.reset();
    bgMusic.reset();
    theSong.reset();
}

void scene::reset() {
    if (auto nar = child<rt::Clip>("thenar"); nar && nar->currentFrame() != 1) nar->gotoAndStop(1);
    b_restartAudio = false;
    b_bkmusicPlaying = false;
    b_restartAnimation = false;
    appServices::playBKMusic(false);
    b_reachActivityEnd = false;
    // Starts the timers again only if a hotspot animation was running; with none it returns at
    // once.
    finishedAnimation();
    // The hotspots lose their listeners but stay in the list, so audioFinishedFromReplay can
    // switch them on again.
    for (auto& spot : lstHotSpots) spot->addEvent(false);
    setSideClipsToRest();
}

void scene::destroy() {
    // Goes first, while the hotspots and links it works on are still there; the lists are emptied
    // below.
    reset();
    for (int n = 1; n <= maxNumbered; ++n) toRest(numbered("ambient_", n));
    toRest(child<rt::Clip>("ambient_sparkle"));
    for (auto& cloud : lstClouds)
        if (auto c = cloud.lock()) setUntouchable(*c);
    lstClouds.clear();
    // Each hotspot is told to let go before the list drops it, as another owner could still keep
    // the object alive.
    for (auto& spot : lstHotSpots) spot->destroy();
    lstHotSpots.clear();
    if (auto area = touchScreenObj.lock()) area->destroy();
    touchScreenObj.reset();
    theController.reset();
    gotoAndStop(1);
}
