#pragma once
// The camera of the machine, through V4L2: the first capture device, or the one named.

#include <memory>
#include <string>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/services/camera.h"

namespace rt {

class CaptureWorker;

class DeviceCamera final : public Camera {
public:
    // device: a device path, or empty for the first capture device of /dev/video*.
    explicit DeviceCamera(CompletionQueue& queue, std::string device = {});
    ~DeviceCamera() override;

    std::string description() const override;
    // A device node is there (for an empty name: any /dev/video*). It is opened, and found
    // to be a camera or not, on the worker thread after start().
    bool found() const override { return !devices_.empty(); }
    void start(FrameFn onFrame, LostFn onLost) override;
    void stop() override;

private:
    CompletionQueue& queue_;
    std::string named_;
    std::vector<std::string> devices_;
    std::unique_ptr<CaptureWorker> worker_;
};

}  // namespace rt
