#pragma once
// A picture of the back of the stage: the background and the first objects of the drawing
// order while they stay as they were (a page's scenery under its moving art). A frame whose
// first objects are exactly those the picture holds copies its pixels into the areas it
// draws and starts drawing after them, instead of painting the background and drawing them
// again. The picture is made in a frame that draws most of the screen anyway, once its first
// objects have stayed the same for two frames, and only when they hold at least as many
// pixels as the frame draws (scenery that costs more to draw than to copy); or once they have
// stayed for a few frames in a row, when the frames draw less.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/pixel_image.h"
#include "runtime/media/render/damage_tracker.h"
#include "runtime/media/render/render_setting.h"

namespace rt {

class Backdrop {
public:
    using Setting = RenderSetting;
    // A frame draws at least this share of the picture before a backdrop is made in it,
    static constexpr double kMakeShare = 0.5;
    // or the back has stayed the same for this many frames in a row while frames draw less:
    // the back is then drawn once whole instead of again in every frame's areas.
    static constexpr int kStillFrames = 4;

    // How many of the frame's first objects the picture holds when it holds exactly those; 0
    // when it cannot serve this frame.
    std::size_t usableFor(const std::vector<DamageTracker::Drawn>& frame, const Setting& setting) const;
    // How many of the frame's first objects are worth a backdrop made in this frame, which
    // draws `drawnPixels` of the picture; 0 for none. Called once a frame: it counts how long
    // the back has stayed. `usable`: how many of them the kept picture holds.
    std::size_t worthMaking(const std::vector<DamageTracker::Drawn>& frame, double drawnPixels, const Setting& setting,
                            std::size_t usable);

    // The picture to draw the background and the first `count` objects into, and their record.
    PixelImage& make(const std::vector<DamageTracker::Drawn>& frame, std::size_t count, const Setting& setting);
    // Copies the picture into `target` within `areas` (disjoint whole-pixel rectangles), or
    // whole when there are none.
    void copyInto(PixelImage& target, const std::vector<Rect>& areas) const;
    void forget();
    bool empty() const { return objects_.empty(); }

private:
    PixelImage picture_;
    std::vector<DamageTracker::Drawn> objects_;
    Setting setting_;
    // How many first objects stayed, and for how many frames in a row.
    std::size_t stillCount_ = 0;
    int stillFrames_ = 0;
};

}  // namespace rt
