#pragma once
// The application's class-level services that controls call before the application object
// exists: playing a sound effect, opening an address outside the app and quitting. The
// application object installs the handlers when it starts (the effects clip, and the host's
// system facility); until then a sound effect is skipped and the other two are logged, so
// that controls work the same in tests and on screens shown without the application.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/base/log.h"
#include "runtime/base/result.h"

class mainServices {
public:
    mainServices() = delete;

    // Plays the named effect ("button", "forward", "back", "sparkle").
    inline static std::function<void(const std::string& effect)> playSfxHandler;
    // Hands an address to the system (browser, store app, another app's scheme).
    inline static std::function<rt::Status(std::string_view address)> openAddressHandler;
    // Ends the application.
    inline static std::function<void()> quitHandler;

    // An empty name plays nothing.
    static void playSfx(const std::string& effect) {
        if (!effect.empty() && playSfxHandler) playSfxHandler(effect);
    }
    static rt::Status openAddress(std::string_view address) {
        if (openAddressHandler) return openAddressHandler(address);
        rt::log("no system facility to open " + std::string(address));
        return rt::Status::failure("no system facility to open an address");
    }
    static void quit() {
        if (quitHandler) return quitHandler();
        rt::log("quit asked for with no application to end");
    }

    // Forgets the handlers (tests, and the application's end).
    static void reset() {
        playSfxHandler = nullptr;
        openAddressHandler = nullptr;
        quitHandler = nullptr;
    }
};
