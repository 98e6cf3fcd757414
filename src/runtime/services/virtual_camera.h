#pragma once
// A camera that shows what it is told: an open room, the green of a closed cover, darkness,
// or one colour. Tests, the headless host's "camera" command and the desktop's key use it.
// Each new view is handed over through the completion queue like a real camera's picture.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/base/completion_queue.h"
#include "runtime/base/result.h"
#include "runtime/services/camera.h"

namespace rt {

class VirtualCamera final : public Camera {
public:
    enum class View { open, closed, dark, colour };

    explicit VirtualCamera(CompletionQueue& queue) : queue_(queue) {}

    std::string description() const override { return "virtual camera"; }
    bool found() const override { return true; }
    void start(FrameFn onFrame, LostFn onLost) override;
    void stop() override;

    // Shows a view from now on (starting open).
    void show(View view);
    void showColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // "open", "closed", "dark" or "R,G,B" (0 to 255 each).
    Status show(std::string_view text);
    // Whether show(text) would take the text.
    static Status checkView(std::string_view text);
    View view() const { return view_; }

    // The picture of the current view.
    CameraFrame picture() const;

private:
    void handOver();

    CompletionQueue& queue_;
    View view_ = View::open;
    std::uint8_t colour_[3] = {0, 0, 0};
    FrameFn onFrame_;
    // Hand-overs hold this weakly, so that none runs after stop().
    std::shared_ptr<int> running_;
};

}  // namespace rt
