#pragma once
// Where a capture worker's pictures come from: the V4L2 device (v4l2_source.h) or, in
// tests, recorded pictures. Everything but interrupt() runs on the worker's thread.

#include <cstdint>
#include <vector>

#include "runtime/base/result.h"
#include "runtime/services/frame_converter.h"

namespace rt {

struct RawFrame {
    RawFormat format;
    std::vector<std::uint8_t> bytes;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Opens the source; a failure means there is no camera.
    virtual Status open() = 0;
    // Turns the source's pictures into RGB; valid after a successful open().
    virtual FrameConverter& converter() = 0;
    // Waits for the next picture: true with a picture in out, false when interrupted, a
    // failure when the camera failed or went away (the source is then finished).
    virtual Result<bool> next(RawFrame& out) = 0;
    // From any thread: a waiting next() (and every later one) gives false at once.
    virtual void interrupt() = 0;
};

}  // namespace rt
