#pragma once
// Where a plain shape covers the pixels wholly: laying an opaque picture through such a shape
// (the page turn's sheet cell) leaves those pixels the picture's own, so they can be copied
// row by row instead of composited through the shape's edges.

#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/shape.h"

namespace rt {

// Rows are taken in strips of this many: a strip's rectangle is what all its rows share.
constexpr int kCoveredStripRows = 32;

// Whole-pixel device rectangles within `within`, at most one a strip of rows, each wholly
// inside one filled part of `data` drawn at device transform `m`. Only parts made of one
// convex polygon of straight lines (no curve, no hole, no stroke past it) count; a pixel of
// margin is left all round.
std::vector<Rect> coveredStrips(const ShapeData& data, const Matrix& m, const Rect& within);

}  // namespace rt
