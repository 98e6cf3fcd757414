#pragma once
// A camera as the app sees it: pictures reduced to RGB at most 160 x 120, handed to the main
// thread through the completion queue. Two back ends: the V4L2 device (device_camera.h) and
// the virtual camera of tests and of people without a cover (virtual_camera.h).
//
// Pictures never leave memory: the app reduces them to one colour and shows the latest one
// only while its diagnostics are on.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

// An RGB picture, three bytes a pixel, rows packed.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* pixel(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

// The size the sensing needs; larger pictures are reduced to it.
inline constexpr int kCameraWidth = 160;
inline constexpr int kCameraHeight = 120;
inline constexpr int kCameraFramesPerSecond = 15;

class Camera {
public:
    using FrameFn = std::function<void(const CameraFrame&)>;
    using LostFn = std::function<void(const std::string& why)>;

    virtual ~Camera() = default;

    // What the camera is, for the log ("/dev/video0", "virtual camera").
    virtual std::string description() const = 0;
    // Whether there is a camera to start. A device that turns out not to be a camera, or
    // fails later, is reported through the lost callback instead.
    virtual bool found() const = 0;
    // Starts delivering pictures: onFrame on the main thread for each new picture (when the
    // main thread is slower than the camera, only the latest waits); onLost once, when the
    // camera cannot be opened, fails or goes away, and then nothing more. Starting a running
    // camera starts it over with the new callbacks.
    virtual void start(FrameFn onFrame, LostFn onLost) = 0;
    // Stops it; no callback runs afterwards, also not one already queued.
    virtual void stop() = 0;
};

}  // namespace rt
