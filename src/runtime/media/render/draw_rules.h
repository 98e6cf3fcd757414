#pragma once
// The rules both the painter and the redraw tracker follow, so that what is tracked is
// exactly what is drawn: which objects draw, where their drawing can reach, and the set of
// objects that serve as masks (and are therefore not drawn themselves).

#include <unordered_set>

#include "runtime/base/geometry.h"

namespace rt {

class DisplayObject;
struct ShapeData;

// Objects that mask another object of the tree being drawn.
using MaskSet = std::unordered_set<const DisplayObject*>;

// Adds the masks used anywhere in `top`'s subtree to `masks`.
void collectMasks(const DisplayObject& top, MaskSet& masks);

// The miter limit of strokes (as authoring tools use it): a corner's spike reaches at most
// this many half-widths from the path.
inline constexpr double kMiterLimit = 3;

// Whether a transform can be drawn with: finite and invertible. A degenerate transform
// (a scale of 0) draws nothing.
bool drawableMatrix(const Matrix& m);

// Whether `object` draws at all, given the opacity that reaches it from above: hidden,
// fully transparent and mask objects (other than the top of the drawing) do not.
bool drawsAt(const DisplayObject& object, double alphaFromAbove, const MaskSet& masks, const DisplayObject* top);

// The device rectangle that an object's own drawing (not its children) can touch at the
// device transform `m`, antialiasing and stroke corners included; empty for containers.
Rect ownPaintBounds(const DisplayObject& object, const Matrix& m);

// The device rectangle that shape data can touch at the device transform `m`.
Rect shapePaintBounds(const ShapeData& data, const Matrix& m);

// The same for the object and its drawn subtree. For a mask's coverage (`coverage`) the
// opacity of its parts does not count, only whether they are shown.
Rect subtreePaintBounds(const DisplayObject& object, const Matrix& m, const MaskSet& masks, bool coverage = false);

// A rectangle grown outwards to whole pixels.
Rect pixelAligned(const Rect& r);

}  // namespace rt
