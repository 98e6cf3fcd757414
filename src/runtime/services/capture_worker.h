#pragma once
// Runs a frame source on a thread of its own: opens it, converts each picture to RGB,
// reduces it to the sensing's size and hands it to the main thread through the completion
// queue. The main thread never waits for the camera: while a picture waits to be taken,
// a newer one replaces it.

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/base/completion_queue.h"
#include "runtime/services/camera.h"
#include "runtime/services/frame_source.h"

namespace rt {

class CaptureWorker {
public:
    // Starts at once. onFrame and onLost run on the main thread, at a drain of queue, which
    // must outlive the worker.
    CaptureWorker(std::unique_ptr<FrameSource> source, CompletionQueue& queue, Camera::FrameFn onFrame,
                  Camera::LostFn onLost);
    // Interrupts the source and waits for the thread, which then only leaves its wait; no
    // callback runs afterwards.
    ~CaptureWorker();
    CaptureWorker(const CaptureWorker&) = delete;
    CaptureWorker& operator=(const CaptureWorker&) = delete;

private:
    struct Shared {
        std::mutex mutex;
        bool stopped = false;
        bool posted = false;  // a hand-over is queued and has not run yet
        std::optional<CameraFrame> latest;
        Camera::FrameFn onFrame;
        Camera::LostFn onLost;
    };
    void run();
    void handOver(CameraFrame frame);
    void lost(const std::string& why);

    std::unique_ptr<FrameSource> source_;
    CompletionQueue& queue_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace rt
