/*
 * Runs three setup screens in a row, on which time-outs, camera limits and magnet limits are
 * shown, edited and stored in globalSettings. Each enter method stops the timeline, fits the
 * screen, fills the boxes and toggles from the settings and wires the buttons. Toggles change
 * their setting at once, while typed values are read only when the screen's start button is
 * pressed, which then moves the timeline to the next screen and finally to the app's own start.
 * The listeners of the current screen live in wired_, which is emptied on entering and on leaving.
 */
#include "shell/engineeringScreens.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "cover/sensor.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"
#include "shell/main.h"

namespace {

// Text made of blanks only gives an empty string, which the readers below take as "nothing typed".
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The whole text must be a finite number: "12px" gives nothing, and so does "inf".
std::optional<double> number(std::string_view text) {
    const std::string t = trimmed(text);
    double value = 0;
    auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (err != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A stream drops trailing zeros, so 0.5 is shown as "0.5", where std::to_string would show
// "0.500000".
std::string decimalText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Blank input gives the caller's default, but text that is not a number gives 0. Otherwise the
// fraction is cut towards zero: "12.9" gives 12 and "-3.7" gives -3.
int engineeringScreens::wholeNumber(std::string_view text, int empty) {
    if (trimmed(text).empty()) return empty;
    const auto value = number(text);
    if (!value) return 0;
    const double cut = std::trunc(*value);
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined; "3000000000" therefore gives 0.
    if (cut > 2147483647.0 || cut < -2147483648.0) return 0;
    return int(cut);
}

// Follows the same rule as wholeNumber: blank gives the default, unreadable text gives 0.
double engineeringScreens::decimalNumber(std::string_view text, double empty) {
    if (trimmed(text).empty()) return empty;
    return number(text).value_or(0);
}

// A child missing from the current frame is passed over. The listener calls back through a plain
// this, so its handle in wired_ must not outlive this object.
void engineeringScreens::wire(const char* child, void (engineeringScreens::*handler)()) {
    auto target = app_.childByName(child);
    if (!target) return;
    wired_.push_back(
        rt::ListenerHandle::listen(target, rt::touch::click, [this, handler](rt::Event&) { (this->*handler)(); }));
}

void engineeringScreens::show(const char* toggle, bool down) {
    if (auto clip = app_.child<rt::Clip>(toggle)) clip->gotoAndStop(down ? "down" : "up");
}

// A missing toggle counts as up.
bool engineeringScreens::showsDown(const char* toggle) const {
    auto clip = app_.child<rt::Clip>(toggle);
    return clip && clip->currentLabel() == "down";
}

// A missing box reads as empty text, so the number readers then give their default.
std::string engineeringScreens::input(const char* name) const {
    auto box = app_.child<rt::TextBox>(name);
    return box ? box->text() : std::string();
}

void engineeringScreens::fill(const char* name, const std::string& value) {
    if (auto box = app_.child<rt::TextBox>(name)) box->setText(value);
}

void engineeringScreens::fitScreen() {
    // The boot leaves the app's fitting off on an engineering start, so these screens fit
    // themselves: the reference page scaled uniformly and centred, a backdrop stretched.
    if (!resizeForAndroid::sizeRecorded()) return;
    // The page is scaled by s and centred with the margins left and top. Example: with a reference
    // width of 1000, a display 2400 wide and s at 2, left is 200 and a child at x 100 lands at
    // 400.
    const double sx = resizeForAndroid::sx(), sy = resizeForAndroid::sy(), s = resizeForAndroid::s();
    const double left = (resizeForAndroid::stageWidth - resizeForAndroid::WIDTH * s) / 2;
    const double top = (resizeForAndroid::stageHeight - resizeForAndroid::HEIGHT * s) / 2;
    const auto children = app_.children();
    for (const auto& child : children) {
        if (!child || child->name() == "effects") continue;
        bool done = false;
        // Each screen's entry calls this again, and a child that stayed on from the screen before
        // must not be scaled twice. The list holds weak pointers; the entry of a child that is
        // gone locks to null and matches nothing.
        for (const auto& f : fitted_) done = done || f.lock() == child;
        if (done) continue;
        fitted_.push_back(child);
        // The size is measured in the application object's coordinates before any scaling. A child
        // at least as large as the reference page both ways is a backdrop: it is stretched by sx
        // and sy from the origin, without the margins, so that it reaches into them too.
        const rt::Rect box = child->bounds(&app_);
        const bool backdrop = box.width >= resizeForAndroid::WIDTH && box.height >= resizeForAndroid::HEIGHT;
        const double kx = backdrop ? sx : s, ky = backdrop ? sy : s;
        child->setScaleX(child->scaleX() * kx);
        child->setScaleY(child->scaleY() * ky);
        child->setX(backdrop ? child->x() * kx : left + child->x() * s);
        child->setY(backdrop ? child->y() * ky : top + child->y() * s);
    }
}

// ---- frame 2 ----

void engineeringScreens::enterSettings() {
    app_.stop();
    fitScreen();
    if (auto version = app_.child<rt::TextBox>("txtver")) version->setText("Ver " + globalSettings::sversion);
    // The old sensor is ended by hand, because the assignment below builds the new one before it
    // deletes the old.
    if (app_.theSensor) app_.theSensor->destroy();
    app_.theSensor = std::make_unique<sensor>(std::static_pointer_cast<rt::Clip>(app_.shared()));
    // Emptied before wiring, so that coming back to this screen does not leave two listeners on
    // one button, which would flip a toggle twice for each click.
    wired_.clear();
    wire("butStart", &engineeringScreens::startapp);
    fill("closeTimeOut", std::to_string(globalSettings::timeBeforeAnimationWhenClosed));
    fill("timebeforeIdles", std::to_string(globalSettings::timeToPlayIdles));
    fill("timebeforepowerOff", std::to_string(globalSettings::timebeforepowerOff));
    wire("fadeonclose", &engineeringScreens::showFadeEvent);
    wire("fadeafterfirstPrompt", &engineeringScreens::showFadeEvent);
    wire("enableTouchClosed", &engineeringScreens::enableTouchClosedEvent);
    wire("showArrows", &engineeringScreens::showArrowEvent);
    // The toggles show the current values: each is inverted, then its handler switches it back.
    globalSettings::b_enableTouchClosed = !globalSettings::b_enableTouchClosed;
    enableTouchClosedEvent();
    // Example: true is turned to false here, showFadeEvent turns it back to true and puts
    // "fadeonclose" down. Calling the handler without this step would change the setting merely by
    // opening the screen.
    globalSettings::fadeonClose = !globalSettings::fadeonClose;
    showFadeEvent();
    globalSettings::b_showArrows = !globalSettings::b_showArrows;
    showArrowEvent();
}

void engineeringScreens::enableTouchClosedEvent() {
    globalSettings::b_enableTouchClosed = !globalSettings::b_enableTouchClosed;
    show("enableTouchClosed", globalSettings::b_enableTouchClosed);
}

// Two toggles stand for one flag, and exactly one of them is shown down. A click on either flips
// the flag, so clicking the one that is already down switches to the other.
void engineeringScreens::showFadeEvent() {
    globalSettings::fadeonClose = !globalSettings::fadeonClose;
    show("fadeonclose", false);
    show("fadeafterfirstPrompt", false);
    show(globalSettings::fadeonClose ? "fadeonclose" : "fadeafterfirstPrompt", true);
}

void engineeringScreens::showArrowEvent() {
    globalSettings::b_showArrows = !globalSettings::b_showArrows;
    show("showArrows", globalSettings::b_showArrows);
}

// A time-out left blank becomes 1, while one that cannot be read becomes 0. The boxes must be read
// before the timeline moves on, as they belong to this screen.
void engineeringScreens::startapp() {
    globalSettings::timeBeforeAnimationWhenClosed = wholeNumber(input("closeTimeOut"), 1);
    globalSettings::timeToPlayIdles = wholeNumber(input("timebeforeIdles"), 1);
    globalSettings::timebeforepowerOff = wholeNumber(input("timebeforepowerOff"), 1);
    clearSettings();
    app_.gotoAndPlay("cameraSettings");
}

void engineeringScreens::clearSettings() { wired_.clear(); }

// ---- frame 3 ----

void engineeringScreens::enterCameraSettings() {
    app_.stop();
    fitScreen();
    fill("r_textL", std::to_string(globalSettings::r_ValueL));
    fill("g_textL", std::to_string(globalSettings::g_ValueL));
    fill("b_textL", std::to_string(globalSettings::b_ValueL));
    fill("r_textU", std::to_string(globalSettings::r_ValueU));
    fill("g_textU", std::to_string(globalSettings::g_ValueU));
    fill("b_textU", std::to_string(globalSettings::b_ValueU));
    fill("r_ratioText", decimalText(globalSettings::i_ratioRed));
    fill("b_ratioText", decimalText(globalSettings::i_ratioBlue));
    fill("upperLimitThreshold", std::to_string(globalSettings::upperLimitThreshold));
    fill("timedelayTxtmin", std::to_string(globalSettings::delaytimemin));
    show("cameraInfoShow", globalSettings::showCameraLog);
    // The camera log depends on the camera: with the camera off, the log's toggle and its flag are
    // both forced off, whatever was stored.
    if (globalSettings::b_Enablecamera) {
        show("Enablecamera", true);
    } else {
        show("Enablecamera", false);
        show("cameraInfoShow", false);
        globalSettings::showCameraLog = false;
    }
    wired_.clear();
    wire("butStart1", &engineeringScreens::startapp4);
    wire("cameraInfoShow", &engineeringScreens::optionShowCameraInfo);
    wire("Enablecamera", &engineeringScreens::enableCameraInfo);
}

// Camera and magnet exclude each other, so switching the camera on clears the magnet flag.
// Switching it off does not bring the magnet back, so both can be off. Only the flags change here;
// the light sensor is started in startapp4.
void engineeringScreens::enableCameraInfo() {
    globalSettings::b_Enablecamera = !globalSettings::b_Enablecamera;
    if (globalSettings::b_Enablecamera) {
        globalSettings::b_EnableMag = false;
        show("Enablecamera", true);
    } else {
        show("Enablecamera", false);
        show("cameraInfoShow", false);
        globalSettings::showCameraLog = false;
    }
}

// Shared by the camera and the magnet screen, which both have a toggle of this name.
void engineeringScreens::optionShowCameraInfo() {
    globalSettings::showCameraLog = !globalSettings::showCameraLog;
    show("cameraInfoShow", globalSettings::showCameraLog);
}

void engineeringScreens::startapp4() {
    // The flag is taken from what the toggle shows, then forced off again if the camera is
    // disabled, since the toggle can be clicked in that state too.
    globalSettings::showCameraLog = showsDown("cameraInfoShow");
    if (!globalSettings::b_Enablecamera) {
        show("cameraInfoShow", false);
        globalSettings::showCameraLog = false;
    }
    globalSettings::upperLimitThreshold = wholeNumber(input("upperLimitThreshold"));
    globalSettings::r_ValueL = wholeNumber(input("r_textL"));
    globalSettings::g_ValueL = wholeNumber(input("g_textL"));
    globalSettings::b_ValueL = wholeNumber(input("b_textL"));
    globalSettings::r_ValueU = wholeNumber(input("r_textU"));
    globalSettings::g_ValueU = wholeNumber(input("g_textU"));
    globalSettings::b_ValueU = wholeNumber(input("b_textU"));
    globalSettings::delaytimemin = wholeNumber(input("timedelayTxtmin"));
    globalSettings::i_ratioBlue = decimalNumber(input("b_ratioText"));
    globalSettings::i_ratioRed = decimalNumber(input("r_ratioText"));
    // Comes after the limits and ratios are stored, so that the light sensor starts with the new
    // values already in place.
    if (globalSettings::b_Enablecamera && app_.theSensor) app_.theSensor->createLightSensor();
    clearCameraSettings();
    app_.gotoAndStop("magnetSettings");
}

void engineeringScreens::clearCameraSettings() { wired_.clear(); }

// ---- frame 4 ----

void engineeringScreens::enterMagnetSettings() {
    app_.stop();
    fitScreen();
    // The camera screen's listeners must be gone before the "cameraInfoShow" toggle of this screen
    // is wired.
    wired_.clear();
    wire("cameraInfoShow", &engineeringScreens::optionShowCameraInfo);
    wire("Enablemagnet", &engineeringScreens::enableMagInfo);
    fill("thresholdTestaL", std::to_string(globalSettings::thresholdTestaL));
    fill("thresholdTestaU", std::to_string(globalSettings::thresholdTestaU));
    fill("magupdateInterval", std::to_string(globalSettings::i_MagUpdateInterval));
    fill("magTimeDuration", std::to_string(globalSettings::i_MagDuration));
    wire("butStart2", &engineeringScreens::startapp5);
    show("cameraInfoShow", globalSettings::showCameraLog);
    show("Enablemagnet", globalSettings::b_EnableMag);
}

// The counterpart of enableCameraInfo: switching the magnet on clears the camera flag, switching
// it off leaves the camera off and also ends the log.
void engineeringScreens::enableMagInfo() {
    globalSettings::b_EnableMag = !globalSettings::b_EnableMag;
    if (globalSettings::b_EnableMag) {
        globalSettings::b_Enablecamera = false;
        show("Enablemagnet", true);
    } else {
        show("Enablemagnet", false);
        show("cameraInfoShow", false);
        globalSettings::showCameraLog = false;
    }
}

void engineeringScreens::startapp5() {
    globalSettings::showCameraLog = showsDown("cameraInfoShow");
    globalSettings::thresholdTestaL = wholeNumber(input("thresholdTestaL"), 0);
    globalSettings::thresholdTestaU = wholeNumber(input("thresholdTestaU"), 0);
    // The defaults apply to blank boxes only: a blank interval gives 10 and a blank duration 100,
    // but "abc" in either gives 0.
    globalSettings::i_MagUpdateInterval = wholeNumber(input("magupdateInterval"), 10);
    globalSettings::i_MagDuration = wholeNumber(input("magTimeDuration"), 100);
    clearCameraSettings2();
    // The last step leaves the setup screens; the label picks the start frame laid out for the
    // kind of device.
    app_.gotoAndPlay(appServices::b_isIPAD ? "startappipad" : "startappiphone");
}

void engineeringScreens::clearCameraSettings2() { wired_.clear(); }
