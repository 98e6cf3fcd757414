#pragma once
// A symbol as an SVG document, for pictures that must stay sharp at any size (the program's
// scalable icon). Only vector shapes, with their fills, gradients, strokes, transforms and
// group opacity, can be written; a symbol holding text, a bitmap or a mask is refused, so an
// SVG never quietly lacks part of the picture.

#include <string>

#include "runtime/base/geometry.h"

namespace rt {
class DisplayObject;
}

namespace render_picture {

struct SvgResult {
    std::string document;
    std::string error;  // empty on success
};

// The object's drawing in area (its own units), scaled by scale: width and height of the
// document are the area's size times scale.
SvgResult writeSvg(const rt::DisplayObject& object, const rt::Rect& area, double scale);

}  // namespace render_picture
