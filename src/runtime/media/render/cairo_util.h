#pragma once
// Small bridges between the runtime's types and Cairo's.

#include <cairo.h>

#include <memory>

#include "runtime/base/geometry.h"
#include "runtime/display/pixel_image.h"
#include "runtime/display/shape.h"

namespace rt::cairo {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A Cairo image surface over the picture's own memory (no copy). The picture must outlive
// the surface and keep its size. A picture with no pixels, or a stride Cairo cannot use,
// gives null.
Surface wrap(PixelImage& image);
// The same for a picture that is only read (a source): Cairo never writes to it. An opaque
// picture is read as one without alpha.
Surface wrapForReading(const PixelImage& image);

void setMatrix(cairo_t* cr, const Matrix& m);
// A colour with its own opacity times `alpha`.
void setColor(cairo_t* cr, Color c, double alpha);
// Adds a device-space rectangle to the path whatever the current transform is.
void deviceRectangle(cairo_t* cr, const Rect& r);

}  // namespace rt::cairo
