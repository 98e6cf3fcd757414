/*
 * Runs the slide of the settings panel and decides when its parts take taps. setUp, on a frame
 * tick, finds the parts, ties the narration toggle to automatic page turning and leaves the panel
 * without taps. After that openClose starts a run and the frame script on the run's last frame
 * calls animationCompleted, with isAnimating refusing a second run in between.
 */
#include "controls/settingsMenu.h"

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "controls/autoPlayOption.h"
#include "controls/backgroundMusicOption.h"
#include "controls/narratorOption.h"
#include "controls/userDetails.h"

settingsMenu::settingsMenu(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(openedFrame, [this] {
        animationCompleted();
        stop();
    });
    addFrameScript(closedFrame, [this] {
        animationCompleted();
        gotoAndStop(1);
    });
    stop();
    // After the toggles' own set-up: they are made first, so their ticks come first.
    if (rt::Stage* stage = appPlatform::get().stage)
        setUpTick_ = rt::FrameListenerHandle::listen(*stage, [this] { setUp(); });
}

settingsMenu::~settingsMenu() = default;

void settingsMenu::setUp() {
    setUpTick_.remove();
    if (destroyed_) return;
    isOpen = false;
    isAnimating = false;
    if (auto panel = child<rt::Clip>("settings")) {
        narratoroption = panel->child<narratorOption>("narratoroption");
        autoplayoption = panel->child<autoPlayOption>("autoplayoption");
        backroundMusic = panel->child<backgroundMusicOption>("backroundMusic");
        theUsersDetails = panel->child<userDetails>("theUsersDetails");
    }
    // Must come before addEvents(false) below: narratorOption's setUp installs its handlers, so
    // running it later would leave a closed panel taking taps.
    for (optionToggle* toggle :
         {static_cast<optionToggle*>(narratoroption.get()), static_cast<optionToggle*>(autoplayoption.get()),
          static_cast<optionToggle*>(backroundMusic.get())})
        if (toggle) toggle->setUpNow();
    if (narratoroption) {
        // The toggle stores this handler and the menu owns the toggle, so a strong pointer here
        // would form a cycle that keeps both alive.
        std::weak_ptr<settingsMenu> self = std::static_pointer_cast<settingsMenu>(shared());
        narratoroption->setController([self](narratorOption& toggle) {
            if (auto menu = self.lock()) menu->enableDisplayNarrator(&toggle);
        });
    }
    if (auto opener = child<rt::Clip>("but_settings")) {
        backButSettings = std::make_unique<gbutton>(opener);
        backButSettings->setController(this, &settingsMenu::optionCallback);
        backButSettings->addTheEvents(true);
    }
    enableDisplayNarrator(nullptr);
    // Closed, the panel is out of sight and takes no taps.
    addEvents(false);
}

void settingsMenu::optionCallback(gbutton&, rt::Event&) { openClose(); }

void settingsMenu::openClose() {
    if (isAnimating || destroyed_) return;
    if (backButSettings) backButSettings->addTheEvents(false);
    // Flipped at the start of the run, so during it isOpen already names the state being moved to.
    // animationCompleted can therefore pass it straight to addEvents.
    isOpen = !isOpen;
    addEvents(false);
    isAnimating = true;
    gotoAndPlay(isOpen ? "open" : "close");
}

void settingsMenu::animationCompleted() {
    isAnimating = false;
    if (destroyed_) return;
    if (backButSettings) backButSettings->addTheEvents(true);
    addEvents(isOpen);
}

void settingsMenu::addEvents(bool enable) {
    if (theUsersDetails) theUsersDetails->addEvents(enable);
    if (narratoroption) narratoroption->enableEvent(enable);
    if (backroundMusic) backroundMusic->enableEvent(enable);
    if (autoplayoption && globalSettings::b_NarratorOn) autoplayoption->enableEvent(enable);
}

void settingsMenu::enableDisplayNarrator(narratorOption* narrator) {
    if (!autoplayoption) return;
    const bool narrationOn = narrator ? narrator->isON : globalSettings::b_NarratorOn;
    autoplayoption->disable(!narrationOn);
}

void settingsMenu::setName() {
    if (theUsersDetails) theUsersDetails->setName();
}

void settingsMenu::destroy() {
    setUpTick_.remove();
    // From here a pending setUp, openClose and animationCompleted no longer turn any taps on.
    destroyed_ = true;
    gotoAndStop(1);
    if (backButSettings) backButSettings->destroy();
    if (theUsersDetails) theUsersDetails->addEvents(false);
    if (narratoroption) narratoroption->destroy();
    if (autoplayoption) autoplayoption->destroy();
    if (backroundMusic) backroundMusic->destroy();
    // The pointers are dropped only after each part has given up its handlers, because the clips
    // may have other owners and live on.
    narratoroption.reset();
    autoplayoption.reset();
    backroundMusic.reset();
    theUsersDetails.reset();
}
