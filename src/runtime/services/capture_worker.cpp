/*
 * Pulls pictures from a frame source on its own thread and posts the newest to the main thread.
 * The worker and its queued closures share one state block, whose stopped flag silences callbacks
 * still waiting in the queue.
 */
#include "runtime/services/capture_worker.h"

#include "runtime/base/log.h"

namespace rt {

namespace {
// Pictures that do not convert (a damaged MJPEG picture) are skipped; this many in a row
// mean the camera sends nothing usable.
constexpr int kMaxBadPicturesInARow = 30;
}  // namespace

CaptureWorker::CaptureWorker(std::unique_ptr<FrameSource> source, CompletionQueue& queue, Camera::FrameFn onFrame,
                             Camera::LostFn onLost)
    : source_(std::move(source)), queue_(queue), shared_(std::make_shared<Shared>()) {
    // Set before the thread starts, so run() never sees them half assigned.
    shared_->onFrame = std::move(onFrame);
    shared_->onLost = std::move(onLost);
    thread_ = std::thread([this] { run(); });
}

CaptureWorker::~CaptureWorker() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
    }
    // Comes after the flag is set, so an error caused by the interruption is not reported as a
    // loss.
    source_->interrupt();
    if (thread_.joinable()) thread_.join();
}

void CaptureWorker::run() {
    if (Status s = source_->open(); !s) return lost(s.error());
    int bad = 0;
    RawFrame raw;
    for (;;) {
        Result<bool> got = source_->next(raw);
        if (!got) return lost(got.error());
        // False without an error ends the thread quietly, with no lost callback.
        if (!got.value()) return;
        auto rgb = source_->converter().toRgb(raw.format, raw.bytes.data(), raw.bytes.size());
        if (!rgb) {
            // Twenty-nine bad pictures in a row are skipped and the thirtieth ends the capture;
            // one good picture resets the count.
            if (++bad >= kMaxBadPicturesInARow) return lost(rgb.error());
            continue;
        }
        bad = 0;
        handOver(reduceFrame(rgb.value()));
    }
}

void CaptureWorker::handOver(CameraFrame frame) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopped) return;
    shared_->latest = std::move(frame);
    // A closure already queued will take the picture just stored, so at most one waits at a time.
    if (shared_->posted) return;
    shared_->posted = true;
    // Holds the shared state, not the worker, which may be gone when this runs.
    queue_.post([shared = shared_] {
        std::optional<CameraFrame> frame;
        Camera::FrameFn onFrame;
        {
            std::lock_guard lock(shared->mutex);
            shared->posted = false;
            if (shared->stopped || !shared->latest) return;
            frame.swap(shared->latest);
            // Copied so that it can be called off the lock; the destructor takes the same mutex.
            onFrame = shared->onFrame;
        }
        if (onFrame) onFrame(*frame);
    });
}

void CaptureWorker::lost(const std::string& why) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopped) return;
    }
    queue_.post([shared = shared_, why] {
        Camera::LostFn onLost;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->stopped) return;
            // Makes the loss final: later pictures and losses are dropped.
            shared->stopped = true;
            onLost = shared->onLost;
        }
        if (onLost) onLost(why);
    });
}

}  // namespace rt
