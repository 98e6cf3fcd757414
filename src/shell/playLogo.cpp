/*
 * Loads the logo's package, plays its clip inside the owner and reports the outcome to the owner
 * as an event. The constructor requests the package, logoReady builds, fits and adds the clip, and
 * watchFrame waits for the last frame before sending endEvent. A failed load or a missing clip
 * sends failedEvent instead.
 */
#include "shell/playLogo.h"

#include <cmath>

#include "runtime/base/log.h"
#include "appbase/appPlatform.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/display/clip.h"

playLogo::playLogo(std::shared_ptr<rt::Packages> packages, const std::string& file, unsigned int width,
                   unsigned int height, std::weak_ptr<rt::Clip> owner)
    : ldrWidth(width), ldrHeight(height), themc(std::move(owner)), packages_(std::move(packages)), file_(file) {
    if (!packages_) {
        rt::log("logo " + file + ": no packages to load from");
        return;
    }
    logoLdr_ = packages_->loadLater(
        file, [this](const rt::Result<std::shared_ptr<const rt::Library>>& result) { logoReady(result); });
}

void playLogo::fail(const std::string& reason) {
    rt::log("logo " + file_ + " " + reason);
    auto owner = themc.lock();
    if (!owner) return;
    rt::Event failed(failedEvent, false);
    // The owner's handler, main::endLogo, deletes this object during the dispatch, so no member
    // may be used afterwards; the same holds for endEvent in watchFrame.
    owner->dispatchEvent(failed);
}

playLogo::~playLogo() { destroy(); }

void playLogo::logoReady(const rt::Result<std::shared_ptr<const rt::Library>>& result) {
    if (!result) return fail("cannot be shown: " + result.error());
    // Recorded before the clip is checked, so destroy unloads the package even when the clip is
    // missing.
    packageName_ = result.value()->name();
    mcAnim = result.value()->makeClip(symbolName);
    auto owner = themc.lock();
    if (!mcAnim || !owner) return fail("has no clip \"" + std::string(symbolName) + "\"");
    // The display size recorded by the fitting, in whole pixels (the display's own until the
    // fitting has recorded one).
    rt::Stage* stage = appPlatform::get().stage;
    const bool recorded = resizeForAndroid::sizeRecorded() || !stage;
    const double W = std::floor(recorded ? resizeForAndroid::stageWidth : stage->width());
    const double H = std::floor(recorded ? resizeForAndroid::stageHeight : stage->height());
    const double fx = W / ldrWidth, fy = H / ldrHeight;
    // The smaller factor keeps the whole logo visible, centred on the other axis. A 320 by 480
    // logo on 1080 by 1920 gives 3.375 and 4, so s is 3.375, left 0 and top (1920 - 1620) / 2 =
    // 150.
    const double s = std::min(fx, fy);
    double left = 0, top = 0;
    if (fx > fy) left = (W - ldrWidth * s) / 2;
    else if (fx < fy) top = (H - ldrHeight * s) / 2;

    owner->addChild(mcAnim);
    if (resizeForAndroid::HEIGHT > resizeForAndroid::WIDTH) {
        if (auto legal = mcAnim->childByName("legalLine")) {
            // Down by a quarter of the spare display height, and by half its own height.
            const double spare = H - resizeForAndroid::HEIGHT * s;
            // Worked out in display pixels, then divided by s because the line sits inside the
            // scaled clip: with 300 spare pixels and s 3.375, 75 pixels become about 22.2 units.
            legal->setY((legal->y() * s + spare / 4) / s + legal->height() / 2);
        }
    }
    mcAnim->setScale(s);
    mcAnim->setPosition(left, top);

    if (stage) watch_ = rt::FrameListenerHandle::listen(*stage, [this] { watchFrame(); });
}

void playLogo::watchFrame() {
    if (!mcAnim || mcAnim->currentFrame() < mcAnim->totalFrames()) return;
    mcAnim->stop();
    watch_.remove();
    if (auto owner = themc.lock()) {
        rt::Event ended(endEvent, true);
        owner->dispatchEvent(ended);
    }
}

// Can run twice, since endLogo calls it before the destructor does; the second run finds nothing
// left to undo.
void playLogo::destroy() {
    watch_.remove();
    // The load's callback captures this object, so a pending load must not outlive it.
    logoLdr_.cancel();
    if (mcAnim) {
        // Leaving the tree stops the logo's sounds with it.
        mcAnim->stop();
        if (auto owner = themc.lock(); owner && mcAnim->parent() == owner.get()) owner->removeChild(mcAnim.get());
        mcAnim.reset();
    }
    if (packages_ && !packageName_.empty()) packages_->unload(packageName_);
    packageName_.clear();
}
