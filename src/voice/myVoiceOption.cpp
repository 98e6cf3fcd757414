/*
 * Takes its state from the recordings store at set-up and writes each click back to it, the art
 * following; without a store it shows off and ignores clicks.
 */
#include "voice/myVoiceOption.h"

#include "appbase/appServices.h"
#include "voice/voiceRecordings.h"

void myVoiceOption::setUp() {
    voiceRecordings* store = appServices::recordings();
    isON = store && store->myVoiceOn();
    showState();
    enableEvent(store != nullptr);
}

void myVoiceOption::clickEvent(rt::Event&) {
    voiceRecordings* store = appServices::recordings();
    if (!store) return;
    isON = !isON;
    store->setMyVoiceOn(isON);
    showState();
    appServices::restartParentMenuTimeout();
}

void myVoiceOption::showState() {
    showOnOff(isON);
    if (auto art = child<rt::Clip>("art")) art->gotoAndStop(isON ? "on" : "off");
}
