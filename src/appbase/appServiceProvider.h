#pragma once
// The class-level services that need the application object's own objects: the sound
// effects clip, the music player, the settings record, the screen snapshot, the parent-menu
// time-out and the host's system facility. The application object implements this and
// installs itself through appServices::install. These defaults are what the app does with
// no application object (unit tests of single pieces): an effect, the music and the
// snapshot are skipped, load and save do nothing, an address or a quit is logged.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/base/log.h"
#include "runtime/base/result.h"

namespace rt {
class DisplayObject;
}
class voiceRecordings;

class appServiceProvider {
public:
    virtual ~appServiceProvider() = default;

    virtual void playSfx(const std::string& effect) { (void)effect; }
    virtual rt::Status openAddress(std::string_view address) {
        rt::log("no system facility to open " + std::string(address));
        return rt::Status::failure("no system facility to open an address");
    }
    virtual void quit() { rt::log("quit asked for with no application to end"); }
    virtual void showScreenShot(bool show) { (void)show; }
    virtual void keepAway() {}
    virtual void restartParentMenuTimeout() {}
    virtual void loadData() {}
    virtual void saveData() {}
    virtual void playBKMusic(bool play) { (void)play; }
    virtual void stopMusic() {}
    virtual void fadeOutMusic() {}
    virtual void setAudioForBkGround() {}
    virtual void playBKMusicBabyMenu() {}
    // A burst of freeing is over (a page turned, a book left): the free memory goes back to
    // the system once the app has settled.
    virtual void releaseMemorySoon() {}
    // The book ends: the book screen's extras go; the controller stays referenced.
    virtual void destroySceneController() {}
    // The cover state, as if the sensor had reported it to the named screen handler; then
    // the sensor reports its next reading even if it repeats the last one.
    virtual void reportCover(std::string_view handlerName, bool closed) {
        (void)handlerName;
        (void)closed;
    }
    // A decided cover change for the cover handler of that name (true: closed); false when
    // there is no such handler.
    virtual bool callCoverHandler(std::string_view handlerName, bool closed) {
        (void)closed;
        rt::log("no application object for the cover handler " + std::string(handlerName));
        return false;
    }
    // The menu screen is no longer rebuilt when the display changes size.
    virtual void removeResizerfixOrientationForAndroid() {}
    // The parent's recordings of the pages and the "My voice" switch; none without an
    // application object.
    virtual voiceRecordings* recordings() { return nullptr; }
    // A loaded picture of the play-tips document ("tab" + number), or none.
    virtual std::shared_ptr<rt::DisplayObject> playTipsPicture(const std::string& id) {
        (void)id;
        return nullptr;
    }
};
