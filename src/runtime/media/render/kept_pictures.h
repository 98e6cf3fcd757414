#pragma once
// Pictures of display objects that asked to be kept as one picture
// (DisplayObject::setKeptAsPicture): a container and its subtree drawn once at the display's
// resolution at its device transform, and laid down again at its new place while nothing in
// it changes but that place (a long text dragged in a window). Such an object is always
// placed on whole device pixels, picture or not (wholePixelOffset), so its picture lands
// exactly where a plain drawing puts it, and the text moves as one. A picture holds the part of the subtree that is needed now and a margin round it
// (the text just above and below a scroll window); a move that needs more, a change of the
// subtree (its text, its children, their transforms or drawings), of the scale or turn or of
// the quality draws it again. The text in it is laid out and drawn at the display's scale as
// when drawn plainly, so it is as crisp.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/pixel_image.h"

namespace rt {

class DisplayObject;
struct ShapeData;

// `m` with its offset moved to the nearest whole device pixel: where an object kept as a
// picture is drawn, by the painter and in the redraw tracker's survey alike.
Matrix wholePixelOffset(const Matrix& m);

class KeptPictures {
public:
    // One picture takes at most this many bytes; its margin shrinks to fit, and a subtree
    // whose needed part alone takes more is drawn plainly.
    static constexpr std::size_t kMostBytes = 16u << 20;
    // Pictures not used for this many drawings in a row are let go.
    static constexpr int kUnusedDrawings = 48;

    struct Placed {
        const PixelImage* picture = nullptr;
        // Where the picture's top-left pixel lands on the device (whole pixels).
        double x = 0, y = 0;
        // Every pixel of the picture is opaque.
        bool opaque = false;
        // A rectangle of the picture's device pixels that are all opaque (the content's sheet
        // within its antialiased edge); may be empty.
        Rect opaqueRect;
        Rect deviceRect() const;
    };
    // Draws the subtree of `object` at device transform `device` into the picture, the
    // picture's top-left pixel at the device's origin.
    using Painter = std::function<void(cairo_t*, const Matrix& device)>;

    // The picture of `object` drawn at `device`, covering at least `needed` of `whole` (the
    // subtree's device area), made with `paint` when there is none that serves; none when the
    // object cannot be kept (not a container, a mask inside its subtree, too large).
    std::optional<Placed> picture(const DisplayObject& object, const Matrix& device, const Rect& needed,
                                  const Rect& whole, int qualityKey, const Painter& paint);

    // The device rectangles (disjoint, whole pixels) that the shape `data` at device transform
    // `m` covers wholly, antialiasing as `antialias`: where an opaque picture laid down
    // through it as a mask hides all under it. At most three: the widest band and the
    // largest rectangle above and below it. Kept for the last shapes asked about.
    const std::vector<Rect>& wholeCover(const ShapeData& data, const Matrix& m, cairo_antialias_t antialias);

    void nextDrawing();
    void clear();

    struct Counts {
        int reused = 0, made = 0;
    };
    Counts takeCounts();

private:
    struct Entry {
        std::weak_ptr<const DisplayObject> who;
        Matrix made;  // the device transform it was drawn at
        std::uint64_t signature = 0;
        int qualityKey = 0;
        // The picture's device pixels when it was drawn, and its opaque rectangle then.
        Rect range, opaqueRect;
        PixelImage image;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const DisplayObject*, Entry> entries_;
    struct Cover {
        const ShapeData* data = nullptr;
        Matrix m;
        cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
        std::vector<Rect> rects;
    };
    Cover cover_;
    std::uint64_t drawing_ = 0;
    Counts counts_;
};

}  // namespace rt
