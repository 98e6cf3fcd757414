/*
 * Lets Cairo draw into and read from the runtime's pictures in place, and hands the runtime's
 * transforms, colours and rectangles to a Cairo context. Both ways of wrapping a picture pass the
 * same check of its size first. The other functions change only the context they are given.
 */
#include "runtime/media/render/cairo_util.h"

namespace rt::cairo {

namespace {
bool usable(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    if (image.stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width) || image.stride % 4 != 0)
        return false;
    return image.data.size() >= static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height);
}
}  // namespace

Surface wrap(PixelImage& image) {
    if (!usable(image)) return nullptr;
    Surface s(cairo_image_surface_create_for_data(image.data.data(), CAIRO_FORMAT_ARGB32, image.width, image.height,
                                                  image.stride));
    // On failure Cairo returns a surface in an error state, not null, so the status has to be
    // asked.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

Surface wrapForReading(const PixelImage& image) {
    if (!image.opaque) {
        // Cairo takes the memory as writable, but a surface used only as a source is never written.
        return wrap(const_cast<PixelImage&>(image));
    }
    // The same memory read without its alpha: pixman then copies where it would blend.
    if (!usable(image)) return nullptr;
    // RGB24 has the same 32-bit layout as ARGB32 with the top byte ignored.
    Surface s(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(image.data.data()), CAIRO_FORMAT_RGB24,
                                                  image.width, image.height, image.stride));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    // Replaces the context's transform rather than multiplying into it.
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

void setColor(cairo_t* cr, Color c, double alpha) {
    double r = ((c.rgb >> 16) & 0xff) / 255.0, g = ((c.rgb >> 8) & 0xff) / 255.0, b = (c.rgb & 0xff) / 255.0;
    cairo_set_source_rgba(cr, r, g, b, c.alpha * alpha);
}

// Points are transformed as they join the path, and the path is not part of the saved state, so
// the restore brings back the transform and keeps the rectangle.
void deviceRectangle(cairo_t* cr, const Rect& r) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_restore(cr);
}

}  // namespace rt::cairo
