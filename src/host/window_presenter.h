#pragma once
// Shows the host's frame in its SDL window, sending only what changed since the last time.
// Two ways: through an SDL renderer's texture (GPU drawing, where the GL is real), or
// straight into the window's own surface (XShm on X11), which is far cheaper where GL itself
// is rendered in software (llvmpipe, Xvfb): there a texture upload and a GL present cost a
// whole frame's copies through the CPU twice.
//
// The frame is drawn at the fit's scale and copied pixel for pixel at the fit's place, with
// black bars where the stage does not reach.

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/window_fit.h"
#include "runtime/base/geometry.h"
#include "runtime/base/result.h"
#include "runtime/display/pixel_image.h"

namespace host {

class WindowPresenter {
public:
    enum class Way { texture, surface };

    // Picks the cheaper way for this window: the surface when SDL has only a software
    // renderer or its GL is a software one; STORYBOOK_PRESENT=texture or surface overrides.
    static rt::Result<std::unique_ptr<WindowPresenter>> make(SDL_Window* window);
    virtual ~WindowPresenter() = default;

    virtual Way way() const = 0;
    // What it draws with, for the log.
    virtual std::string description() const = 0;
    // The window's drawable size in pixels; false when SDL cannot tell.
    virtual bool outputSize(int& width, int& height) const = 0;

    // The frame changed: all of it, or these areas (frame pixels).
    void frameChanged(bool whole, const std::vector<rt::Rect>& areas);
    // The window was exposed, resized or refitted: it all goes again.
    void windowChanged() { whole_ = true; }
    bool pending() const { return whole_ || !areas_.empty(); }

    // Shows what is pending of the frame, placed by the fit; nothing when nothing is.
    void present(const rt::PixelImage& frame, const WindowFit& fit);
    // The window's picture once what is pending is shown: what was sent to it, so a
    // change that failed to reach the window shows as a difference (premultiplied ARGB).
    virtual rt::Result<rt::PixelImage> readBack(const rt::PixelImage& frame, const WindowFit& fit) = 0;

    // Pixels sent to the window so far, for tests and measuring.
    long long pixelsSent() const { return pixelsSent_; }

protected:
    // Sends the given frame areas (whole frame pixels, inside the frame), or the whole
    // window with its bars.
    virtual void send(const rt::PixelImage& frame, const WindowFit& fit, const std::vector<SDL_Rect>& areas,
                      bool whole) = 0;
    long long pixelsSent_ = 0;

private:
    bool whole_ = true;
    std::vector<rt::Rect> areas_;
};

// The frame areas to send for the pending changes: whole pixels, clipped to the frame, and
// merged into one box when they are many or nearly cover it (fewer, larger copies are cheaper
// than many small ones).
std::vector<SDL_Rect> areasToSend(const std::vector<rt::Rect>& areas, int frameWidth, int frameHeight);

}  // namespace host
