/*
 * Draws the scene into an image, lays it as a bitmap on the stage's overlay and takes it away
 * again. takeScreenGrab clears any earlier picture, renders, fills in the display's background,
 * shows the result and starts the timer; destroy undoes all of that and is shared by the timer,
 * the destructor and the next grab.
 */
#include "shell/displayPreloadImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/base/log.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/pixel_image.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"
#include "appbase/appPlatform.h"
#include "appbase/resizeForAndroid.h"

namespace {

// The display shows its background where nothing is drawn; a snapshot starts transparent,
// so the background goes under it to make the picture the display showed.
void putBackgroundUnder(rt::PixelImage& image, std::uint32_t background) {
    // The pixel colours are taken as already multiplied by their alpha, so only the background is
    // weighted, by 255 minus alpha; adding 127 rounds to the nearest value. Example: alpha 128 and
    // a channel of 64 over an opaque white background: keep is 127, the background adds 127, and
    // the channel becomes 191 with alpha 255.
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t keep = 255 - (p >> 24);
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t over = (p >> shift) & 0xff;
                const std::uint32_t under = (background >> shift) & 0xff;
                out |= std::min<std::uint32_t>(255, over + (under * keep + 127) / 255) << shift;
            }
            row[x] = out;
        }
    }
}

}  // namespace

// The timer's callback holds a plain this, so the timer must be cancelled before the object goes.
displayPreloadImage::~displayPreloadImage() { destroy(); }

void displayPreloadImage::takeScreenGrab() {
    // Clearing first also means that a grab which fails further down leaves no old picture
    // standing.
    destroy();
    const appPlatform& platform = appPlatform::get();
    rt::Stage* stage = platform.stage;
    auto scene = thescene.lock();
    if (!scene || !stage || !platform.renderer) {
        rt::log("screen snapshot: nothing to draw with");
        return;
    }
    // The display size recorded by the fitting (the display's own until it is recorded).
    const int width =
        resizeForAndroid::sizeRecorded() ? static_cast<int>(std::lround(resizeForAndroid::stageWidth)) : stage->width();
    const int height = resizeForAndroid::sizeRecorded() ? static_cast<int>(std::lround(resizeForAndroid::stageHeight))
                                                        : stage->height();
    mcbitmapdata = platform.renderer->snapshot(*scene, scene->globalMatrix(), width, height);
    if (!mcbitmapdata) return;
    putBackgroundUnder(*mcbitmapdata, platform.renderer->background());
    mybitMap = std::make_shared<rt::Bitmap>(mcbitmapdata);
    mybitMap->setName(sname);
    stage->overlay()->addChild(mybitMap);
    // The handle is released before destroy, because destroy cancels that same handle while its
    // callback is still running.
    my_timedProcess = rt::TimerHandle::once(stage->timers(), timeoutMs, [this] {
        my_timedProcess.release();
        destroy();
    });
}

void displayPreloadImage::destroy() {
    my_timedProcess.cancel();
    if (mybitMap) {
        // Removes the bitmap only if the overlay's child of that name is this very one; a bitmap
        // already taken off has no parent and is just dropped.
        if (auto* overlay = mybitMap->parent(); overlay && overlay->childByName(sname) == mybitMap)
            overlay->removeChild(mybitMap);
    }
    mybitMap.reset();
    mcbitmapdata.reset();
}
