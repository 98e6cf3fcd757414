// A tall gradient fill is painted into a picture first; one whose colours do not change down
// the screen paints a single row and copies it down. Either way the pixels are those of the
// gradient filled directly by Cairo.

#include <cairo.h>

#include "golden.h"
#include "render_fixture.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/shape_painter.h"

namespace rt::test {
namespace {

// The leaf's shape: a slanting band over the whole height, shaded across.
const std::vector<Point> band = {{120, -5}, {200, 10}, {150, 490}, {30, 470}};

PixelImage blank(int w, int h) {
    PixelImage image;
    image.width = w;
    image.height = h;
    image.stride = w * 4;
    image.data.assign(std::size_t(image.stride) * std::size_t(h), 0);
    return image;
}

// The clip of an incremental frame: one rectangle, or two apart.
void clipTo(cairo_t* cr, const std::vector<Rect>& clip) {
    for (const Rect& r : clip) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    if (!clip.empty()) cairo_clip(cr);
}

PixelImage throughPainter(const Fill& fill, const Matrix& m, const std::vector<Rect>& clip, int w, int h) {
    PixelImage image = blank(w, h);
    cairo::Surface surface = cairo::wrap(image);
    cairo::Context cr(cairo_create(surface.get()));
    clipTo(cr.get(), clip);
    auto shape = shapeOf({makePath(polyline(band, true), fill)});
    paintShape(cr.get(), shape->data(), m, 1);
    cairo_surface_flush(surface.get());
    return image;
}

PixelImage plainCairo(const Fill& fill, const Matrix& m, const std::vector<Rect>& clip, int w, int h) {
    PixelImage image = blank(w, h);
    cairo::Surface surface = cairo::wrap(image);
    cairo::Context cr(cairo_create(surface.get()));
    clipTo(cr.get(), clip);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr.get(), &cm);
    for (std::size_t i = 0; i < band.size(); ++i) (i ? cairo_line_to : cairo_move_to)(cr.get(), band[i].x, band[i].y);
    cairo_close_path(cr.get());
    cairo_pattern_t* gradient = cairo_pattern_create_linear(fill.from.x, fill.from.y, fill.to.x, fill.to.y);
    for (const auto& s : fill.stops)
        cairo_pattern_add_color_stop_rgba(gradient, s.ratio, ((s.color.rgb >> 16) & 0xff) / 255.0,
                                          ((s.color.rgb >> 8) & 0xff) / 255.0, (s.color.rgb & 0xff) / 255.0,
                                          s.color.alpha);
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    cairo_set_source(cr.get(), gradient);
    cairo_fill(cr.get());
    cairo_pattern_destroy(gradient);
    cairo_surface_flush(surface.get());
    return image;
}

TEST(GradientRows, TallGradientFillsLookAsFilledDirectly) {
    const std::vector<GradientStop> shade = {{0, {0x3a86ff, 1}}, {0.6, {0xffbe0b, 0.7}}, {1, {0x8338ec, 0.2}}};
    const Fill across = Fill::linear({60, 0}, {180, 0}, shade);
    const Fill tilted = Fill::linear({60, 0}, {180, 40}, shade);
    const Fill down = Fill::linear({0, 0}, {0, 480}, shade);
    const Matrix stretched{4.8, 0, 0, 4.2667, 0, 0};  // the screen's stretch at 1536 x 2048
    const Matrix turned{0, 4, -2, 0, 1000, 0};        // a quarter turn: across becomes down
    const Matrix sheared{2, 0, 0.05, 2, 0, 0};        // rows slowly climb the gradient
    struct Case {
        const char* name;
        const Fill& fill;
        Matrix m;
        std::vector<Rect> clip;
    };
    const Case cases[] = {
        {"shaded across, stretched", across, stretched, {}},
        {"shaded across, two clipped areas", across, stretched, {{0, 100, 400, 700}, {500, 1200, 300, 700}}},
        {"shaded across, turned a quarter", across, turned, {}},
        {"shaded across, sheared", across, sheared, {}},
        {"shaded at a slant", tilted, stretched, {}},
        {"shaded down", down, stretched, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelImage painted = throughPainter(c.fill, c.m, c.clip, 1000, 2100);
        const PixelImage plain = plainCairo(c.fill, c.m, c.clip, 1000, 2100);
        EXPECT_TRUE(imagesMatch(painted, plain, {1, 0.0}));
    }
}

}  // namespace
}  // namespace rt::test
