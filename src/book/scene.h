#pragma once
// The base of every page of both books. A page is a clip on one frame of the main
// animation; beside it on that frame stand its narration clips ("readToMe_Text",
// "playToMe_Text"), its music-delay clip ("readToMe_bgMusic") and its song ("theSong").
//
// The base runs the page's life: narration first, then the page's own picture animation
// (the intro), which the narration's "audioFinished" sets going; the hotspots, set up the
// first time the page comes to rest on its resting frame ("activity"); the "restart" control
// that replays the narration; the cover closing and opening; and the release of everything
// when the page is left. The page classes give the frame scripts: frame 1 stops the page,
// the resting frame stops it and runs setupAnimationsAndAmbients, each hotspot animation's
// last frame runs finishedAnimation and goes to "activity".
//
// The controller is held weakly (it may go first); the hotspots are the page's own, and
// their listeners are handles, so a page destroyed at any moment leaves nothing running.

#include <memory>
#include <string>
#include <vector>

#include "book/hotSpotScene.h"
#include "runtime/display/clip.h"

class hotSpot;
class sceneController;
class screenTouch;
class sparkleTouch;

class scene : public rt::Clip, public hotSpotScene {
public:
    explicit scene(const rt::ClipInit& init) : rt::Clip(init) {}
    ~scene() override;

    static constexpr int maxNumbered = 16;
    // Pausing, resuming and switching the hotspots reach only this far.
    static constexpr int maxSwitched = 10;
    static constexpr double autoTurnDelayMs = 500;

    // ---- called by the controller ----
    void setMain(std::weak_ptr<rt::Clip> main, std::weak_ptr<sceneController> controller);
    void setSparkle(std::weak_ptr<sparkleTouch> sparkle);
    // true pauses the page, false resumes it (and starts its narration).
    void pause(bool paused);
    // A narration or song clip beside the page raised "audioFinished".
    void audioFinishedFromReplay();
    void closeOperation();
    void gotoCloseScreen();
    void openOperation();
    void reset();
    void destroy();

    // ---- called by the page's frame scripts ----
    void setupAnimationsAndAmbients();
    void finishedAnimation(bool restartTimers = true);
    void gotoNextPage();
    void replayEndTextAudiowithHotspot(const std::string& childName);

    // ---- called by the hotspots ----
    void playAnimaton(const std::string& label, hotSpot& touched) override;
    void restart1() override;

    void textController(bool play);
    void ambientMouseDisable();
    void disableEnableHotSpots(bool on = true);
    void showIDLESClosedWhenAudioIsFinished();
    // Diagnostic: with b_showHotSpots, a translucent child "mchotSpotPainter" filled over
    // the hotspots' and the restart control's bounds.
    void showHotSpotAreas();
    // At rest: between the intro and a hotspot animation, on "activity" or "activity1".
    bool atRest() const;

    std::weak_ptr<rt::Clip> theMain;
    std::weak_ptr<sceneController> theController;
    std::vector<std::shared_ptr<hotSpot>> lstHotSpots;
    // Clouds switched on in "PlayToMe"; no page of the books places one.
    std::vector<std::weak_ptr<rt::Clip>> lstClouds;
    std::weak_ptr<hotSpot> currentHotSpot;
    bool gotDetails = false;
    std::weak_ptr<screenTouch> touchScreenObj;
    std::weak_ptr<rt::Clip> readToMe2, playToMe2, bgMusic, theSong;
    bool b_reachActivityEnd = false;
    bool isPlayingNar = false;
    bool b_bkmusicPlaying = false;
    bool b_restartAudio = false;
    bool b_restartAnimation = false;

private:
    std::shared_ptr<rt::Clip> numbered(const char* prefix, int n) const;
    std::shared_ptr<rt::Clip> onMain(const char* name) const;
    void setSideClipsToRest();
    void setSwitchedHotSpots(bool shown);
};
