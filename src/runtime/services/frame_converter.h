#pragma once
// Camera pictures in the formats webcams send (YUYV, MJPEG and the rest libv4lconvert
// knows) turned into RGB, and RGB pictures reduced to the size the sensing needs.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/base/result.h"
#include "runtime/services/camera.h"

struct v4lconvert_data;

namespace rt {

// A picture format as V4L2 describes it.
struct RawFormat {
    std::uint32_t fourcc = 0;  // V4L2_PIX_FMT_*
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    std::size_t sizeImage = 0;
};

class FrameConverter {
public:
    // A converter that knows no device: it converts any picture it is handed (recorded
    // pictures, tests).
    static Result<std::unique_ptr<FrameConverter>> withoutDevice();
    // A converter for an open V4L2 device: it also knows the device's formats and quirks.
    static Result<std::unique_ptr<FrameConverter>> forDevice(int fd);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The device format to ask for so that converted pictures come as close to width x
    // height as the device allows.
    Result<RawFormat> sourceFor(int width, int height);
    // One picture of `format` (size bytes) as RGB.
    Result<CameraFrame> toRgb(const RawFormat& format, const std::uint8_t* data, std::size_t size);

private:
    explicit FrameConverter(v4lconvert_data* data) : data_(data) {}
    v4lconvert_data* data_;
};

// The picture reduced to width x height by averaging the pixels each output pixel covers;
// a picture no larger than that in both directions is given back as it is.
CameraFrame reduceFrame(const CameraFrame& picture, int width = kCameraWidth, int height = kCameraHeight);

// "YUYV", "MJPG": the four characters of a format code.
std::string fourccText(std::uint32_t fourcc);

}  // namespace rt
