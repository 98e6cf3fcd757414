#pragma once
// The engineering build's three screens (frames 2, 3 and 4 of the main animation): text
// inputs and toggles that write the settings store before the normal start, so a tester can
// tune the cover logic on the device. Toggles are clips with "up" (off) and "down" (on)
// frames; a tap on one switches it. Nothing here is saved: the values last until the app
// quits.
//
// The application object owns this and outlives it; every wiring is a listener handle that
// the screen's own clear step (or the end of this object) removes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/listener_handle.h"

namespace rt {
class DisplayObject;
}

class main;

class engineeringScreens {
public:
    explicit engineeringScreens(main& app) : app_(app) {}

    // Entering the frames.
    void enterSettings();
    void enterCameraSettings();
    void enterMagnetSettings();

    // Frame 2.
    void enableTouchClosedEvent();
    void showFadeEvent();
    void showArrowEvent();
    void startapp();
    void clearSettings();
    // Frame 3.
    void enableCameraInfo();
    void optionShowCameraInfo();
    void startapp4();
    void clearCameraSettings();
    // Frame 4.
    void enableMagInfo();
    void startapp5();
    void clearCameraSettings2();

    // An input read as a number: the fraction cut off, text that is no number 0, an empty
    // input `empty`.
    static int wholeNumber(std::string_view text, int empty = 0);
    // The same with the fraction kept (the two ratios).
    static double decimalNumber(std::string_view text, double empty = 0);

private:
    void wire(const char* child, void (engineeringScreens::*handler)());
    void show(const char* toggle, bool down);
    bool showsDown(const char* toggle) const;
    std::string input(const char* name) const;
    void fill(const char* name, const std::string& value);
    // Fits what the screen shows to the display: the reference page scaled and centred, a
    // backdrop covering it all. Each object once (the screens share their frame).
    void fitScreen();

    main& app_;
    std::vector<rt::ListenerHandle> wired_;
    std::vector<std::weak_ptr<rt::DisplayObject>> fitted_;
};
