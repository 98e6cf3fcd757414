/*
 * Sets up the button that opens the recording screen and the switch beside it, and owns the screen
 * while it is open. The constructor only registers a frame listener; setUp does the real work on
 * the first call. openScreen makes the screen and hands it a callback that leads back to
 * closeScreen, which drops the screen and brings the switch up to date.
 */
#include "voice/myVoiceControls.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/symbol.h"
#include "voice/myVoiceOption.h"
#include "voice/myVoiceScreen.h"
#include "voice/voiceRecordings.h"

myVoiceControls::myVoiceControls(const rt::ClipInit& init) : rt::Clip(init) {
    stop();
    // Once the frame has been entered: the chosen book and the display are known then.
    if (rt::Stage* stage = appPlatform::get().stage)
        setUpTick_ = rt::FrameListenerHandle::listen(*stage, [this] { setUp(); });
}

myVoiceControls::~myVoiceControls() {
    setUpTick_.remove();
    if (opener_) opener_->destroy();
    // The screen stops whatever it records or plays as it goes.
    if (screen_) screen_->stopAll();
}

int myVoiceControls::chosenBook() {
    if (globalSettings::bookToPlay == "game1") return 1;
    if (globalSettings::bookToPlay == "game2") return 2;
    return 0;
}

void myVoiceControls::setUp() {
    // The listener removes itself first, so the set-up runs once.
    setUpTick_.remove();
    for (const char* name : {"but_myVoice", "myVoiceSwitch"}) resizeForAndroid::expandToScreen(childByName(name));
    if (auto row = child<rt::Clip>("but_myVoice"); row && row->child<rt::Clip>("button")) {
        opener_ = std::make_unique<gbutton>(row->child<rt::Clip>("button"));
        opener_->setController([this](gbutton&, rt::Event&) { openScreen(); });
        // The button works only with a chosen book and a recordings store.
        const bool usable = chosenBook() != 0 && appServices::recordings() != nullptr;
        opener_->disableEnable(!usable);
    }
    showSwitch();
}

void myVoiceControls::showSwitch() {
    auto toggle = child<myVoiceOption>("myVoiceSwitch");
    if (!toggle) return;
    voiceRecordings* store = appServices::recordings();
    const int book = chosenBook();
    const bool shown = store && book != 0 && store->count(book) > 0;
    toggle->setVisible(shown);
    // The option's own setUp enables clicks whenever there is a store, so the narrower condition
    // has to be applied after it: a store without recordings of this book must leave the hidden
    // switch disabled.
    toggle->setUpNow();
    toggle->enableEvent(shown);
}

void myVoiceControls::openScreen() {
    if (screen_ || chosenBook() == 0) return;
    auto made = library() ? library()->makeClip(screenSymbol) : nullptr;
    screen_ = std::dynamic_pointer_cast<myVoiceScreen>(made);
    // A missing symbol or one of another class leaves screen_ null, so the next press can try
    // again.
    if (!screen_) {
        rt::log("myVoiceControls: no recording screen \"" + std::string(screenSymbol) + "\"");
        return;
    }
    appServices::restartParentMenuTimeout();
    addChild(screen_);
    // The callback holds the controls weakly: they own the screen, and a strong pointer would make
    // a cycle that keeps both alive.
    std::weak_ptr<rt::DisplayObject> self = shared();
    screen_->open(chosenBook(), [self] {
        if (auto controls = std::static_pointer_cast<myVoiceControls>(self.lock())) controls->closeScreen();
    });
}

void myVoiceControls::closeScreen() {
    if (!screen_) return;
    // Kept until this returns: the screen's own handler may be what closes it.
    std::shared_ptr<myVoiceScreen> going = std::move(screen_);
    going->stopAll();
    going->removeFromParent();
    // Recordings may have been added or deleted on the screen, which decides whether the switch
    // shows.
    showSwitch();
}

void registerVoiceClasses(rt::ClassRegistry& registry) {
    registry.add<myVoiceControls>("myVoiceControls");
    registry.add<myVoiceOption>("myVoiceOption");
    registry.add<myVoiceScreen>("myVoiceScreen");
}
