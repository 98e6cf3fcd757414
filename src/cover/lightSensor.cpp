/*
 * Judges from the camera's picture whether the cover is closed and reports each change to a cover
 * handler. Frames arriving in takePicture only replace the picture held by localCam_. The
 * repeating timer set by start samples that picture: getbrightness reduces it to one colour,
 * classes it and times how long the class lasts, and changing lets through only a state that
 * differs from the last one reported. The constructor starts the camera, start begins the
 * sampling, and destroy ends both.
 */
#include "cover/lightSensor.h"

#include <cmath>

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/pageTurner.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/render/renderer.h"
#include "runtime/services/camera.h"

namespace {

constexpr const char* notDetected = "Front Camera Not Detected.";

std::string wholeMs(double ms) { return std::to_string(static_cast<long long>(std::llround(ms))); }

// The camera's RGB as an opaque picture for the video surface.
std::shared_ptr<rt::PixelImage> toPicture(const rt::CameraFrame& frame) {
    auto picture = rt::PixelImage::make(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* row = picture->row(y);
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.pixel(x, y);
            // Packs alpha, red, green and blue from the high byte down: 255, 128, 0 becomes
            // 0xffff8000.
            row[x] = 0xff000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    return picture;
}

}  // namespace

lightSensor::lightSensor() : cam_(appPlatform::get().camera) {
    if (cam_ && cam_->found()) {
        // Made before the camera starts, because takePicture drops frames while there is no
        // surface to hold them.
        localCam_ = std::make_shared<rt::VideoSurface>(rt::kCameraWidth, rt::kCameraHeight);
        cam_->start([this](const rt::CameraFrame& frame) { takePicture(frame); },
                    [this](const std::string& why) { cameraLost(why); });
        isitSupported = true;
        rt::log("lightSensor: camera " + cam_->description());
    } else {
        cam_ = nullptr;
        rt::log("lightSensor: no camera found");
    }
    globalSettings::b_Enablecamera = isitSupported;
    funcCallback = "checkTheTouchPointMenu";
}

lightSensor::~lightSensor() { destroy(); }

double lightSensor::nowMs() const {
    auto* stage = appPlatform::get().stage;
    return stage ? static_cast<double>(stage->clock().wallMs()) : 0.0;
}

void lightSensor::takePicture(const rt::CameraFrame& frame) {
    if (localCam_) localCam_->setPicture(toPicture(frame));
}

void lightSensor::cameraLost(const std::string& why) {
    rt::log("lightSensor: no camera found: " + why);
    isitSupported = false;
    // Cleared along with isitSupported, so a later start takes its last branch and sets no timer.
    globalSettings::b_Enablecamera = false;
    theTimer_.cancel();
    isStarted = false;
    if (localCam_) localCam_->setPicture(nullptr);
    if (auto box = txtBox1_.lock()) box->setText(notDetected);
}

bool lightSensor::start(const std::shared_ptr<rt::Clip>& main, double periodMs) {
    mc_ = main;
    if (main) {
        txtBox_ = std::dynamic_pointer_cast<rt::TextBox>(main->childByName("txtBox"));
        txtBox1_ = std::dynamic_pointer_cast<rt::TextBox>(main->childByName("txtBox1"));
    }
    // Hiding txtBox1 also spares the sampling its readout, which getbrightness writes only to a
    // visible box.
    if (!globalSettings::showCameraLog) {
        if (auto box = txtBox_.lock()) box->setVisible(false);
        if (auto box = txtBox1_.lock()) box->setVisible(false);
    }
    if (globalSettings::b_Enablecamera) {
        timeStartRed = totalTimeOnRed = timeStartGreen = totalTimeOnGreen = 0;
        if (!isitSupported) {
            if (auto box = txtBox1_.lock()) box->setText(notDetected);
            return false;
        }
        auto* stage = appPlatform::get().stage;
        if (!stage) return false;
        isStarted = true;
        theTimer_ = rt::TimerHandle::repeat(stage->timers(), periodMs, [this] { checkTheSensor(); });
        if (globalSettings::showCameraLog && main && localCam_) {
            localCam_->setX(160);
            main->addChild(localCam_);
            surfaceAdded_ = true;
        }
    } else if (auto box = txtBox1_.lock()) {
        box->setText(isitSupported ? "Not Enabled" : notDetected);
    }
    return true;
}

int lightSensor::lightValue(int r, int g, int b) {
    // Weighted brightness on a scale of 0 to 100, rounded to the nearest whole number. For 200,
    // 100, 50 the weighted sum is 124.2, which is 48.7 per cent of 255 and gives 49.
    return static_cast<int>(std::floor(100.0 * (0.299 * r + 0.587 * g + 0.114 * b) / 255.0 + 0.5));
}

int lightSensor::closeOrOpen(int r, int g, int b) {
    // Too dark to judge: -1 stands for neither state, and getbrightness then drops the timings so
    // far.
    if (lightValue(r, g, b) <= brightnessFloor) return -1;
    // Read at every sample, so the engineering screens' changes apply at once.
    const double ratioRed = globalSettings::i_ratioRed, ratioBlue = globalSettings::i_ratioBlue;
    // Green must exceed both scaled channels. With both ratios at 2, the colour 50, 120, 40 gives
    // 1, as 120 is above 100 and 80; with green at 100 it gives 0, since equal is not enough.
    return (g > r * ratioRed && g > b * ratioBlue) ? 1 : 0;
}

void lightSensor::getbrightness() {
    // One colour per camera picture: sampling runs twice as often as the camera sends.
    if (!localCam_ || !localCam_->picture()) {
        colour_ = 0;
        colourOfPicture_ = 0;
    } else if (localCam_->pictureCount() != colourOfPicture_) {
        colour_ = rt::Renderer::reduceToOnePixel(*localCam_->picture())->pixel(0, 0);
        colourOfPicture_ = localCam_->pictureCount();
    }
    const int r = (colour_ >> 16) & 0xff, g = (colour_ >> 8) & 0xff, b = colour_ & 0xff;
    const int light = lightValue(r, g, b);
    i_OpenClosed = 0;
    bool decided = false;
    const double now = nowMs();
    // The Red pair times class 1, which ends as state 2 (closed), and the Green pair times class
    // 0, which ends as state 1 (opened). A sample of one class wipes the other's timing, so only
    // an unbroken run counts. A start time of 0 means that no run is under way.
    switch (closeOrOpen(r, g, b)) {
        case 1:
            timeStartGreen = totalTimeOnGreen = 0;
            if (timeStartRed == 0) {
                timeStartRed = now;
                totalTimeOnRed = 0;
            } else {
                totalTimeOnRed = now - timeStartRed;
            }
            // The limit must be passed, not just met: if it were 1000 ms with samples 250 ms
            // apart, the sample at 1000 would not decide and the one at 1250 would.
            if (totalTimeOnRed > tresholdMin) {
                i_OpenClosed = 2;
                decided = true;
            }
            break;
        case 0:
            timeStartRed = totalTimeOnRed = 0;
            if (timeStartGreen == 0) {
                timeStartGreen = now;
                totalTimeOnGreen = 0;
            } else {
                totalTimeOnGreen = now - timeStartGreen;
            }
            if (totalTimeOnGreen > tresholdMin) {
                i_OpenClosed = 1;
                decided = true;
            }
            break;
        default:
            // Marks the sample as decided while i_OpenClosed stays 0, so the timings are cleared
            // below and nothing is reported.
            decided = true;
            break;
    }
    // Comes before the reset below, so the box still shows the time that led to a decision. When
    // both times are 0, savetxt keeps its last value.
    if (auto box = txtBox1_.lock(); box && box->visible()) {
        if (totalTimeOnRed != 0) savetxt = "\nT: " + wholeMs(totalTimeOnRed);
        else if (totalTimeOnGreen != 0) savetxt = "\nT: " + wholeMs(totalTimeOnGreen);
        box->setText("Light->" + std::to_string(light) + "/100\nR: " + std::to_string(r) + "\ng: " + std::to_string(g) +
                     "\nb: " + std::to_string(b) + savetxt);
    }
    // Timing begins again after each decision, so a steady state is decided over and over;
    // changing filters out the repeats.
    if (decided) timeStartRed = totalTimeOnRed = timeStartGreen = totalTimeOnGreen = 0;
}

int lightSensor::changing() {
    getbrightness();
    // A decision made while a page animates is dropped without updating pre_OpenClosed, so if the
    // state lasts, it is decided again afterwards and still counts as a change.
    if (pageTurner::isthePageAnimating || i_OpenClosed == 0 || i_OpenClosed == pre_OpenClosed) return 0;
    pre_OpenClosed = i_OpenClosed;
    return i_OpenClosed;
}

void lightSensor::checkTheSensor() {
    if (const int state = changing()) report(state);
}

void lightSensor::report(int state) {
    const bool closed = state == 2;
    rt::log(closed ? "Closed" : "Opened");
    if (auto box = txtBox_.lock()) box->setText(closed ? "Closed" : "Opened");
    appServices::callCoverHandler(funcCallback, closed);
}

void lightSensor::destroy() {
    isStarted = false;
    // Both the timer and the camera call back through a bare this, so they must be stopped before
    // the object goes. A second call, such as the destructor's after an owner's, finds the
    // pointers already cleared.
    theTimer_.cancel();
    if (surfaceAdded_ && localCam_) localCam_->removeFromParent();
    surfaceAdded_ = false;
    if (cam_) cam_->stop();
    cam_ = nullptr;
    localCam_.reset();
    mc_.reset();
}
