#pragma once
// Pictures of costly shapes (gradients, strokes, long paths) as they were drawn at a device
// transform: made when a shape is drawn the same way in two frames in a row, at display resolution, and
// laid down again while the drawing and the transform's scale, turn and position within a
// pixel stay the same; a change of any of them draws the shape from its paths again. A move
// by whole pixels reuses the picture. Pictures not used for the longest time go first when
// the memory budget is reached.

#include <cairo.h>

#include <cstdint>
#include <list>
#include <unordered_map>

#include "runtime/base/geometry.h"
#include "runtime/media/render/cairo_util.h"

namespace rt {

struct ShapeData;

class ShapePictures {
public:
    // At most this many bytes of pictures are kept.
    static constexpr std::size_t kBudgetBytes = 64u << 20;
    // Shapes whose picture would take more are drawn straight away: making the picture of a
    // shape the size of the screen (the turning leaf) costs a frame more than the shape does,
    // and a still scenery that large is the stage's kept backdrop already.
    static constexpr std::size_t kMostBytes = 4u << 20;
    // Shapes smaller than this many device pixels are drawn straight away: a picture of a
    // page's small art (an arrow's face and its outline) still saves most of its drawing.
    static constexpr double kLeastArea = 64.0 * 64.0;

    // Draws `data` at device transform `m` and opacity `alpha` through its picture when it is
    // worth one; false when it is not (the caller draws the shape itself).
    bool draw(cairo_t* cr, const ShapeData& data, const Matrix& m, double alpha);
    void clear();
    // A new frame or snapshot begins.
    void nextDrawing();

    // Pictures laid down and drawn anew since the last takeCounts().
    struct Counts {
        int reused = 0, made = 0;
    };
    Counts takeCounts();

private:
    struct Entry {
        cairo::Surface picture;
        double dx = 0, dy = 0;  // its device origin less floor(tx), floor(ty) of the transform
        std::size_t bytes = 0;
        std::list<std::uint64_t>::iterator use;
    };
    void evictFor(std::size_t bytes);

    static constexpr std::size_t kSeenLimit = 4096;
    // Drawings seen once at their transform, not yet given a picture.
    std::unordered_map<std::uint64_t, std::uint64_t> seen_;  // drawing it was seen in
    std::uint64_t drawing_ = 0;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::list<std::uint64_t> byUse_;  // most recently used first
    std::size_t bytes_ = 0;
    Counts counts_;
};

}  // namespace rt
