#pragma once
// Walks a display subtree and draws it with Cairo, in the tree's order (index 0 at the
// back), each object at its device transform: opacity (parts that overlap are made
// transparent as one picture), masks, shapes, bitmaps, video surfaces and text.

#include <cairo.h>

#include <optional>
#include <unordered_set>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/render/kept_pictures.h"
#include "runtime/media/render/renderer.h"

namespace rt {

class DisplayObject;
class Shape;
class ShapePictures;
struct PixelImage;

class TreePainter {
public:
    struct Options {
        RenderQuality quality = RenderQuality::High;
        // Masks of the drawn tree; they are not drawn themselves.
        const MaskSet* masks = nullptr;
        // From stage coordinates to the device: where masks, which may sit anywhere in the
        // tree, are placed.
        Matrix stageToDevice;
        // The object the drawing is of; it draws even when it is a mask elsewhere.
        const DisplayObject* top = nullptr;
        // Device areas being drawn; objects wholly outside them are skipped. Empty: all.
        std::vector<Rect> areas;
        // An object that hides all that is drawn before it (an opaque picture over the
        // areas): drawing starts with it. None: everything is drawn.
        const DisplayObject* firstDrawn = nullptr;
        // Pictures of large shapes kept between drawings; none: every shape is drawn anew.
        ShapePictures* shapePictures = nullptr;
        // Drawing stops where it reaches this object (not drawn, nor anything after it). It
        // must have no group or mask above it. None: everything is drawn.
        const DisplayObject* stopAt = nullptr;
        // Pictures of objects kept as one picture; none: they are drawn plainly (still on
        // whole pixels).
        KeptPictures* keptPictures = nullptr;
    };

    TreePainter(cairo_t* cr, Options options);

    // Draws `object` and its subtree at device transform `device`, with `alpha` applied on
    // top of the object's own opacity.
    void draw(const DisplayObject& object, const Matrix& device, double alpha = 1);

    // The device rectangles where `object`, kept as a picture and drawn at `device`, hides
    // all that is drawn before it: its picture (made ready now) is opaque, it is laid down
    // through one plain shape as its mask, and nothing above it is faded, grouped or masked.
    // Empty when there are none.
    std::vector<Rect> keptCover(const DisplayObject& object, const Matrix& device);

private:
    void drawObject(const DisplayObject& object, const Matrix& device, double alpha);
    void drawMasked(const DisplayObject& object, const Matrix& device, double alpha);
    // Draws a masked object that is one picture straight through the mask; false when it is
    // more than that.
    bool maskPictureDirectly(const DisplayObject& object, const Matrix& device, double alpha,
                             const DisplayObject& mask);
    bool copyWhereCovered(const PixelImage& image, const Rect& placed, const ShapeData& sheet,
                          const Matrix& shapeDevice);
    cairo_filter_t pictureFilter(bool smoothing) const;
    const Shape* soleMaskShape(const DisplayObject& mask, Matrix& device) const;
    void drawContent(const DisplayObject& object, const Matrix& device, double alpha);
    // Lays an object kept as a picture down from its picture within `needed`, through `mask`
    // when there is one; false when it has none (it is then drawn plainly).
    bool drawKept(const DisplayObject& object, const Matrix& device, double alpha, const Rect& needed,
                  const DisplayObject* mask);
    std::optional<KeptPictures::Placed> keptPicture(const DisplayObject& object, const Matrix& device,
                                                    const Rect& needed, const Rect& whole);
    void drawLeaf(const DisplayObject& object, const Matrix& device, double alpha);
    void drawPicture(const PixelImage& image, const Matrix& device, bool smoothing, double alpha);
    // Where the object (and its subtree) covers, opaque, for a mask.
    void drawCoverage(const DisplayObject& object, const Matrix& device);
    void coverMasked(const DisplayObject& object, const Matrix& device);
    void coverContent(const DisplayObject& object, const Matrix& device);
    // Builds the mask group of `mask`, placed by its own place in the tree.
    cairo_pattern_t* maskPattern(const DisplayObject& mask);
    Matrix maskDevice(const DisplayObject& mask) const;
    bool maskInProgress(const DisplayObject* mask) const;
    bool inAreas(const Rect& deviceBounds) const;
    bool draws(const DisplayObject& object, double alpha) const;
    // While drawing has not reached options_.firstDrawn: whether `object` leads to it.
    bool leadsToFirstDrawn(const DisplayObject& object);

    cairo_t* cr_;
    Options options_;
    std::vector<const DisplayObject*> masksInProgress_;
    bool skipping_ = false;
    bool stopped_ = false;
    std::unordered_set<const DisplayObject*> aboveFirstDrawn_;
};

}  // namespace rt
