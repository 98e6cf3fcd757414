/*
 * Picks the candidate device paths once, at construction, and hands them to a new capture worker
 * on each start. The worker's lifetime is the capture's: stop() and the destructor end it by
 * destroying it.
 */
#include "runtime/services/device_camera.h"

#include <sys/stat.h>

#include "runtime/services/capture_worker.h"
#include "runtime/services/v4l2_source.h"

namespace rt {

DeviceCamera::DeviceCamera(CompletionQueue& queue, std::string device) : queue_(queue), named_(std::move(device)) {
    if (named_.empty()) {
        devices_ = videoDevices();
    } else {
        struct stat st {};
        // A missing path leaves the list empty, so found() is false.
        if (::stat(named_.c_str(), &st) == 0) devices_.push_back(named_);
    }
}

DeviceCamera::~DeviceCamera() { stop(); }

std::string DeviceCamera::description() const {
    if (!named_.empty()) return named_;
    return devices_.empty() ? std::string("no video device")
                            : "the first capture device of " + devices_.front() + "...";
}

void DeviceCamera::start(FrameFn onFrame, LostFn onLost) {
    // Without this, the new worker would be built before the assignment destroyed the old one, and
    // both would exist at once.
    stop();
    worker_ = std::make_unique<CaptureWorker>(std::make_unique<V4l2Source>(devices_), queue_, std::move(onFrame),
                                              std::move(onLost));
}

void DeviceCamera::stop() { worker_.reset(); }

}  // namespace rt
