#pragma once
// The screen snapshot: a picture of the whole display laid over everything, so that the
// user keeps seeing the last picture while the next screen is built behind it. It goes
// after 4000 ms at the latest. It is only a picture: touches pass through it.

#include <memory>
#include <string>

#include "runtime/base/timer_handle.h"

namespace rt {
class Bitmap;
class DisplayObject;
struct PixelImage;
}  // namespace rt

class displayPreloadImage {
public:
    // The owner whose picture is taken (the application object).
    explicit displayPreloadImage(std::weak_ptr<rt::DisplayObject> owner) : thescene(std::move(owner)) {}
    ~displayPreloadImage();
    displayPreloadImage(const displayPreloadImage&) = delete;
    displayPreloadImage& operator=(const displayPreloadImage&) = delete;

    // Replaces any snapshot by a new one and starts the time-out again.
    void takeScreenGrab();
    // Removes the snapshot; nothing happens when none is shown.
    void destroy();

    bool shown() const { return mybitMap != nullptr; }

    static constexpr double timeoutMs = 4000;

    std::shared_ptr<rt::PixelImage> mcbitmapdata;
    std::shared_ptr<rt::Bitmap> mybitMap;
    std::weak_ptr<rt::DisplayObject> thescene;
    const std::string sname = "preloadScreenShot";
    rt::TimerHandle my_timedProcess;
};
