#pragma once
// Light sensing: every sample reduces the camera's latest picture to one colour and
// classifies it (green-dominant: closed; bright enough otherwise: open; too dark: nothing).
// A class held for more than 400 ms is the decided state; a decided state is reported to the
// main object's cover handler when it differs from the last report and no page turn runs.
//
// The camera's pictures stay in memory: the video surface holds the latest one and shows
// on screen only while the diagnostics (showCameraLog) are on.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/base/timer_handle.h"

namespace rt {
class Camera;
class Clip;
class TextBox;
class VideoSurface;
struct CameraFrame;
}  // namespace rt

class lightSensor {
public:
    // Finds the camera the host offers and starts its pictures; sets b_Enablecamera to
    // whether one was found.
    lightSensor();
    ~lightSensor();
    lightSensor(const lightSensor&) = delete;
    lightSensor& operator=(const lightSensor&) = delete;

    bool isSupported() const { return isitSupported; }
    void setCallbackFunction(std::string name) { funcCallback = std::move(name); }
    // Starts sampling every periodMs on the main object's stage; false when there is no camera.
    bool start(const std::shared_ptr<rt::Clip>& main, double periodMs);
    // The next decided state is reported even when it repeats the last report.
    void resetSensor() { pre_OpenClosed = -1; }
    // One sample: updates i_OpenClosed and the runs.
    void getbrightness();
    // 1 closed colour, 0 open colour, -1 too dark to judge (with the ratios of the settings).
    static int closeOrOpen(int r, int g, int b);
    // The light value of a colour, 0 to 100.
    static int lightValue(int r, int g, int b);
    // Samples, and gives the state to report now (0 for none).
    int changing();
    // One tick: reports when there is something to report.
    void checkTheSensor();
    void destroy();

    // The state decided by the last sample: 0 none, 1 open, 2 closed.
    int i_OpenClosed = 0;
    // The last state reported; -1 none.
    int pre_OpenClosed = -1;
    std::string savetxt = "\nT: 0";
    bool isStarted = false;
    static constexpr double tresholdMin = 400;
    static constexpr int brightnessFloor = 10;
    double timeStartRed = 0, totalTimeOnRed = 0;
    double timeStartGreen = 0, totalTimeOnGreen = 0;
    std::string funcCallback = "checkTheTouchPointMenu";
    bool isitSupported = false;

    // The video surface of the camera's pictures (160 x 120).
    const std::shared_ptr<rt::VideoSurface>& localCam() const { return localCam_; }

private:
    void takePicture(const rt::CameraFrame& frame);
    void cameraLost(const std::string& why);
    void report(int state);
    double nowMs() const;

    rt::Camera* cam_ = nullptr;
    std::shared_ptr<rt::VideoSurface> localCam_;
    std::weak_ptr<rt::Clip> mc_;
    std::weak_ptr<rt::TextBox> txtBox_, txtBox1_;
    bool surfaceAdded_ = false;
    // The colour of the picture numbered colourOfPicture_ (0: none yet).
    std::uint32_t colour_ = 0;
    std::uint64_t colourOfPicture_ = 0;
    rt::TimerHandle theTimer_;
};
