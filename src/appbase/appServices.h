#pragma once
// The app's class-level services, the one way every part of the app reaches them: sound
// effects, the music calls, the screen snapshot, render quality, a random number, load and
// save of the settings record, opening an address outside the app and quitting. What needs
// only the runtime is done here; the rest goes to the provider the application object
// installs (appServiceProvider), and without one to the provider's defaults.
//
// Also the class-level flags that several subsystems share: the device flags, whether the
// music was last asked to play, and whether the next page turn shows sparkles.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "appbase/appServiceProvider.h"
#include "appbase/classFields.h"
#include "runtime/base/result.h"
#include "runtime/media/sound/voice_handle.h"

namespace rt {
class DisplayObject;
}
class voiceRecordings;

#define STORYBOOK_APP_SERVICES_FIELDS(X) \
    X(bool, b_isIPAD, false)             \
    X(bool, b_isIPhone5, false)          \
    X(bool, b_lowSpecDevice, false)      \
    X(bool, isLandscape, false)          \
    X(bool, b_bkMusicPlaying, false)     \
    X(bool, b_playPageTurnWithSparkles, false)

class appServices {
public:
    appServices() = delete;

    // Keeps a provider installed for as long as it lives; destroying it (or ending it
    // early) uninstalls the provider, unless another has been installed since.
    class installation {
    public:
        installation() = default;
        explicit installation(appServiceProvider& provider) : provider_(&provider) {}
        installation(installation&& other) noexcept : provider_(other.provider_) { other.provider_ = nullptr; }
        installation& operator=(installation&& other) noexcept;
        installation(const installation&) = delete;
        installation& operator=(const installation&) = delete;
        ~installation() { end(); }
        void end();

    private:
        appServiceProvider* provider_ = nullptr;
    };
    [[nodiscard]] static installation install(appServiceProvider& provider);

    // ---- done here ----
    // Only on a low-end device: render quality "high" (true) or "medium" (false).
    static void setQuality(bool high = true, rt::DisplayObject* object = nullptr);
    // 0 and 2 with probability 1/4 each, 1 with probability 1/2.
    static int generateRandomNumber();
    // Plays the named sound asset through the host's mixer, `repeats` passes; onEnd runs
    // after the last pass unless the voice is stopped first (dropping the handle stops it).
    // An empty handle when there is no sound system or no such sound.
    static rt::VoiceHandle playSound(const std::string& name, int repeats = 1, std::function<void()> onEnd = {});
    // A sink for diagnostic text.
    static void showdebuggerTxt(const std::string& text) { (void)text; }

    // ---- the provider's ----
    // Plays the named effect ("button", "forward", "back", "sparkle"); an empty name plays
    // nothing.
    static void playSfx(const std::string& effect) {
        if (!effect.empty()) current().playSfx(effect);
    }
    static rt::Status openAddress(std::string_view address) { return current().openAddress(address); }
    static void quit() { current().quit(); }
    // true: a snapshot of the display laid over everything; false: removes it.
    static void showScreenShot(bool show = true) { current().showScreenShot(show); }
    // Ends the parent-menu time-out.
    static void keepAway() { current().keepAway(); }
    // Starts the parent-menu time-out over, while it exists.
    static void restartParentMenuTimeout() { current().restartParentMenuTimeout(); }
    // Reads the settings record; narration off turns automatic page turning off in memory.
    static void loadData() { current().loadData(); }
    static void saveData() { current().saveData(); }
    static void playBKMusic(bool play = true) { current().playBKMusic(play); }
    // Stops the music in every mode (the book controller's "stop the background music").
    static void stopMusic() { current().stopMusic(); }
    static void fadeOutMusic() { current().fadeOutMusic(); }
    static void setAudioForBkGround() { current().setAudioForBkGround(); }
    static void playBKMusicBabyMenu() { current().playBKMusicBabyMenu(); }
    static void releaseMemorySoon() { current().releaseMemorySoon(); }
    static void destroySceneController() { current().destroySceneController(); }
    static void reportCover(std::string_view handlerName, bool closed) { current().reportCover(handlerName, closed); }
    static bool callCoverHandler(std::string_view handlerName, bool closed) {
        return current().callCoverHandler(handlerName, closed);
    }
    static void removeResizerfixOrientationForAndroid() { current().removeResizerfixOrientationForAndroid(); }
    static std::shared_ptr<rt::DisplayObject> playTipsPicture(const std::string& id) {
        return current().playTipsPicture(id);
    }
    // The store of the parent's recordings (voice/voiceRecordings.h); null when there is none.
    static voiceRecordings* recordings() { return current().recordings(); }

    STORYBOOK_APP_SERVICES_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    // The flags back to their start; the provider stays (its installation owns it).
    static void resetClassState();

private:
    static appServiceProvider& current();
    inline static appServiceProvider* installed_ = nullptr;
};
