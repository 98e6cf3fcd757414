#pragma once
// Where an object kept as one picture hides everything under it. A long text dragged in a
// window changes every pixel of the window, and drawing them all again would draw the page
// under the window too. Where the text's picture is opaque and the window is one plain shape,
// the pixels the shape covers wholly show the picture alone (and what is drawn over it):
// those parts of the damaged areas are drawn starting with the kept object, and only the
// rest (the window's rounded corners, art elsewhere) is drawn from the back as usual.

#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/media/render/damage_tracker.h"
#include "runtime/media/render/tree_painter.h"

namespace rt {

struct KeptCover {
    // Drawing within `areas` starts with this object; none: there is no such object.
    const DisplayObject* object = nullptr;
    std::vector<Rect> areas;  // disjoint, whole pixels
};

// Finds an object kept as a picture in the trees that hides all under it within some of
// `damaged` (disjoint whole-pixel rectangles) and takes those parts out of `damaged`.
// `options` are the painter's for this frame (their areas do not matter).
KeptCover takeKeptCover(std::vector<Rect>& damaged, const std::vector<DamageTracker::Top>& tops,
                        const TreePainter::Options& options);

// Draws the trees within the cover's areas, starting with its object, into `cr`.
void drawKeptCover(cairo_t* cr, const KeptCover& cover, const std::vector<DamageTracker::Top>& tops,
                   TreePainter::Options options);

}  // namespace rt
