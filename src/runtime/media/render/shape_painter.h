#pragma once
// Draws vector shapes with Cairo straight from their paths at the final transform, so the
// art is as sharp as the display: solid, linear and radial fills, strokes with their joins
// and caps, non-zero and even-odd fill rules.

#include <cairo.h>

#include "runtime/base/geometry.h"
#include "runtime/display/shape.h"

namespace rt {

// Draws the shape at device transform `m` with opacity `alpha`. A shape whose parts would
// overlap (several paths, or a fill and its stroke) is made transparent as one picture.
void paintShape(cairo_t* cr, const ShapeData& data, const Matrix& m, double alpha);

// Draws only where the shape covers, fully opaque: the shape's part in a mask.
void paintShapeCoverage(cairo_t* cr, const ShapeData& data, const Matrix& m);

// Lays the current source down where the shape covers, part after part. For an opaque source
// that is the source through the shape's coverage as a mask.
void paintSourceThroughShape(cairo_t* cr, const ShapeData& data, const Matrix& m);

}  // namespace rt
