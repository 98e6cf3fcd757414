#pragma once
// Pictures from a V4L2 capture device, read through libv4l2 with memory-mapped buffers in
// the device's own format (libv4lconvert chooses it and converts it).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "runtime/services/frame_source.h"

namespace rt {

class V4l2Source final : public FrameSource {
public:
    // Tries the devices in order; the first capture device that opens is used.
    explicit V4l2Source(std::vector<std::string> devices);
    ~V4l2Source() override;

    Status open() override;
    FrameConverter& converter() override { return *converter_; }
    Result<bool> next(RawFrame& out) override;
    void interrupt() override;

    // The device in use, once open.
    const std::string& device() const { return device_; }

private:
    Status openDevice(const std::string& path);
    void closeDevice();

    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    std::vector<std::string> devices_;
    std::string device_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> interrupted_{false};
    bool streaming_ = false;
    RawFormat format_;
    std::vector<Buffer> buffers_;
    std::unique_ptr<FrameConverter> converter_;
};

// The character devices /dev/video0 to /dev/video63 that exist, in that order. Whether each
// is a capture device is found out when it is opened.
std::vector<std::string> videoDevices();

}  // namespace rt
