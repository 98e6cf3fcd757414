#include "runtime/media/render/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/base/large_pages.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/draw_rules.h"

namespace rt {

namespace {

bool hasFill(const ShapePath& p) {
    switch (p.fill.kind) {
        case Fill::Kind::None:
            return false;
        case Fill::Kind::Solid:
            return true;
        default:
            return !p.fill.stops.empty();
    }
}

bool hasStroke(const ShapePath& p) { return p.stroke.width > 0 && std::isfinite(p.stroke.width); }

void addPath(cairo_t* cr, const ShapePath& p) {
    cairo_new_path(cr);
    for (const auto& s : p.segments) {
        switch (s.kind) {
            case PathSegment::Kind::Move:
                cairo_move_to(cr, s.p.x, s.p.y);
                break;
            case PathSegment::Kind::Line:
                cairo_line_to(cr, s.p.x, s.p.y);
                break;
            case PathSegment::Kind::Cubic:
                cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.p.x, s.p.y);
                break;
            case PathSegment::Kind::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops, double alpha) {
    for (const auto& s : stops) {
        const Color& c = s.color;
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.ratio, 0.0, 1.0), ((c.rgb >> 16) & 0xff) / 255.0,
                                          ((c.rgb >> 8) & 0xff) / 255.0, (c.rgb & 0xff) / 255.0, c.alpha * alpha);
    }
}

// Cairo's cost per span shows on tall fills over many pixels; smaller or lower ones are
// filled directly, which then costs less than painting their colours first (a small area
// of an incremental frame, a ring, a slanting stroke).
constexpr double kPaintedGradientRows = 256;
constexpr double kPaintedGradientArea = 256.0 * 256.0;

// The device rectangle of a path's bounds (its own, kept) at the current transform.
Rect deviceBounds(cairo_t* cr, const ShapePath& p) {
    const Rect b = p.bounds();
    double xs[4] = {b.x, b.right(), b.x, b.right()}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
    double l = 0, t = 0, r = 0, btm = 0;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        l = i ? std::min(l, xs[i]) : xs[i];
        r = i ? std::max(r, xs[i]) : xs[i];
        t = i ? std::min(t, ys[i]) : ys[i];
        btm = i ? std::max(btm, ys[i]) : ys[i];
    }
    return pixelAligned({l, t, r - l, btm - t});
}

// The device pixels a fill of the current path can touch within the clip, as whole-pixel
// rectangles (the clip's own when it is made of rectangles, as incremental frames' is).
std::vector<Rect> fillAreas(cairo_t* cr, const Rect& fill) {
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);  // the clip in device space
    std::vector<Rect> areas;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    if (clip && clip->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < clip->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clip->rectangles[i];
            Rect a = pixelAligned({r.x, r.y, r.width, r.height}).intersect(fill);
            if (!a.empty()) areas.push_back(a);
        }
    } else {
        double cx1, cy1, cx2, cy2;
        cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
        Rect a = pixelAligned({cx1, cy1, cx2 - cx1, cy2 - cy1}).intersect(fill);
        if (!a.empty()) areas.push_back(a);
    }
    if (clip) cairo_rectangle_list_destroy(clip);
    cairo_set_matrix(cr, &user);
    return areas;
}

// A linear gradient whose colours do not change down the screen over `rows` device rows (a
// shading across an upright shape, the turning leaf's): every row of its painted picture is
// the first. Its colour changes by less than a 2^20th of the gradient's length from top to
// bottom, far below what a channel can show.
bool constantDownwards(cairo_t* cr, cairo_pattern_t* gradient, double rows) {
    if (cairo_pattern_get_type(gradient) != CAIRO_PATTERN_TYPE_LINEAR) return false;
    double x0, y0, x1, y1;
    if (cairo_pattern_get_linear_points(gradient, &x0, &y0, &x1, &y1) != CAIRO_STATUS_SUCCESS) return false;
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    if (!(length2 > 0)) return false;
    // One device row down, in the gradient's own (user) space: how far along it that moves.
    double ux = 0, uy = 1;
    cairo_device_to_user_distance(cr, &ux, &uy);
    const double along = (ux * dx + uy * dy) / length2;
    return std::isfinite(along) && std::abs(along) * rows < 1.0 / double(1 << 20);
}

// The picture's first row, painted, copied down over the rows of `areas` (device rectangles
// within `box`, the picture's place).
void copyFirstRowDown(cairo_surface_t* picture, const std::vector<Rect>& areas, const Rect& box) {
    std::uint8_t* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (const Rect& a : areas) {
        const std::size_t x = std::size_t(a.x - box.x) * 4, bytes = std::size_t(a.width) * 4;
        for (int y = std::max(1, int(a.y - box.y)); y < int(a.bottom() - box.y); ++y)
            std::memcpy(data + std::size_t(y) * std::size_t(stride) + x, data + x, bytes);
    }
    cairo_surface_mark_dirty(picture);
}

// Cairo fills a path with a gradient span by span, each span setting the gradient up again,
// which costs tens of times what the colours do on a tall shape. The colours are painted
// once into a picture of the pixels the fill can touch (the same colours at the same pixel
// centres), and the path is filled from that picture. false when the gradient is better set
// as it is (a small or low area).
bool setPaintedGradient(cairo_t* cr, const ShapePath& path, cairo_pattern_t* gradient, cairo::Surface& picture) {
    const Rect bounds = deviceBounds(cr, path);
    if (bounds.height < kPaintedGradientRows || bounds.width * bounds.height < kPaintedGradientArea) return false;
    const std::vector<Rect> areas = fillAreas(cr, bounds);
    double pixels = 0;
    Rect box;
    for (const Rect& a : areas) {
        pixels += a.width * a.height;
        box = box.unite(a);
    }
    if (box.height < kPaintedGradientRows || pixels < kPaintedGradientArea) return false;
    // The picture lives for one fill and every pixel of it that the fill reads is painted
    // below, so it takes its pixels from a buffer kept for the thread instead of a fresh,
    // cleared one each time (clearing full-screen pictures was a tenth of a page's frame).
    const int width = int(box.width), height = int(box.height);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return false;
    // Its memory is neither cleared (nothing reads what was there) nor touched before it has
    // been given large pages.
    struct Scratch {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t bytes = 0;
    };
    thread_local Scratch scratch;
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (scratch.bytes < bytes) {
        scratch.data.reset();
        scratch.data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        scratch.bytes = bytes;
        adviseLargePages(scratch.data.get(), bytes);
    }
    picture.reset(cairo_image_surface_create_for_data(scratch.data.get(), CAIRO_FORMAT_ARGB32, width, height, stride));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return false;
    const bool oneRow = constantDownwards(cr, gradient, box.height);
    {
        cairo::Context pc(cairo_create(picture.get()));
        if (oneRow) cairo_rectangle(pc.get(), 0, 0, width, 1);
        else
            for (const Rect& a : areas) cairo_rectangle(pc.get(), a.x - box.x, a.y - box.y, a.width, a.height);
        cairo_clip(pc.get());
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, -box.x, -box.y);
        cairo_matrix_multiply(&m, &m, &shift);
        cairo_set_matrix(pc.get(), &m);
        cairo_set_source(pc.get(), gradient);
        cairo_set_operator(pc.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(pc.get());
    }
    cairo_surface_flush(picture.get());
    if (oneRow) copyFirstRowDown(picture.get(), areas, box);
    // Set at the device space, so that the picture's pixels land on the same pixels (the
    // source is part of the saved state, so the transform is put back by hand).
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture.get(), box.x, box.y);
    cairo_set_matrix(cr, &user);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    return true;
}

// Sets the fill's paint as the source, in the path's own coordinates (the current transform).
// The current path is the one to fill.
void setFillSource(cairo_t* cr, const ShapePath& path, double alpha, cairo::Surface& picture) {
    const Fill& f = path.fill;
    if (f.kind == Fill::Kind::Solid) {
        cairo::setColor(cr, f.color, alpha);
        return;
    }
    const Color& last = f.stops.back().color;
    cairo::Pattern pattern;
    if (f.kind == Fill::Kind::Linear) {
        // A gradient without length has no direction: it shows its last colour.
        if (f.stops.size() < 2 || (f.from.x == f.to.x && f.from.y == f.to.y)) {
            cairo::setColor(cr, last, alpha);
            return;
        }
        pattern.reset(cairo_pattern_create_linear(f.from.x, f.from.y, f.to.x, f.to.y));
    } else {
        if (f.stops.size() < 2 || !(f.radius > 0)) {
            cairo::setColor(cr, last, alpha);
            return;
        }
        pattern.reset(cairo_pattern_create_radial(f.focus.x, f.focus.y, 0, f.center.x, f.center.y, f.radius));
    }
    addStops(pattern.get(), f.stops, alpha);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    if (!setPaintedGradient(cr, path, pattern.get(), picture)) cairo_set_source(cr, pattern.get());
}

void setStrokeStyle(cairo_t* cr, const Stroke& s) {
    cairo_set_line_width(cr, s.width);
    switch (s.join) {
        case Stroke::Join::Round:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case Stroke::Join::Miter:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
        case Stroke::Join::Bevel:
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            break;
    }
    switch (s.cap) {
        case Stroke::Cap::Round:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            break;
        case Stroke::Cap::Butt:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            break;
        case Stroke::Cap::Square:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            break;
    }
    cairo_set_miter_limit(cr, kMiterLimit);
}

// What the parts are drawn with: their own paints, opaque black (a mask's coverage), or the
// source already set.
enum class Paint { Own, Coverage, Source };

void drawPaths(cairo_t* cr, const ShapeData& data, const Matrix& m, double alpha, Paint paint) {
    cairo::setMatrix(cr, m);
    for (const auto& p : data.paths) {
        bool fill = hasFill(p), stroke = hasStroke(p);
        if (!fill && !stroke) continue;
        addPath(cr, p);
        if (fill) {
            cairo_set_fill_rule(cr, p.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo::Surface painted;  // a gradient's colours; lives until the fill is done
            if (paint == Paint::Coverage) cairo_set_source_rgba(cr, 0, 0, 0, 1);
            else if (paint == Paint::Own) setFillSource(cr, p, alpha, painted);
            if (stroke) cairo_fill_preserve(cr);
            else cairo_fill(cr);
            // The source may point at the painted picture: drop it before the picture goes.
            if (painted) cairo_set_source_rgba(cr, 0, 0, 0, 0);
        }
        if (stroke) {
            setStrokeStyle(cr, p.stroke);
            if (paint == Paint::Coverage) cairo_set_source_rgba(cr, 0, 0, 0, 1);
            else if (paint == Paint::Own) cairo::setColor(cr, p.stroke.color, alpha);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
}

}  // namespace

void paintShape(cairo_t* cr, const ShapeData& data, const Matrix& m, double alpha) {
    int parts = 0;
    for (const auto& p : data.paths) parts += int(hasFill(p)) + int(hasStroke(p));
    if (parts == 0) return;
    if (alpha >= 1 || parts == 1) {
        drawPaths(cr, data, m, alpha, Paint::Own);
        return;
    }
    // Parts that overlap must not show through each other: draw them opaque into a group
    // no larger than the shape, then lay the group down at the shape's opacity.
    cairo_save(cr);
    cairo::deviceRectangle(cr, pixelAligned(shapePaintBounds(data, m)));
    cairo_clip(cr);
    cairo_push_group(cr);
    drawPaths(cr, data, m, 1, Paint::Own);
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void paintShapeCoverage(cairo_t* cr, const ShapeData& data, const Matrix& m) {
    drawPaths(cr, data, m, 1, Paint::Coverage);
}

void paintSourceThroughShape(cairo_t* cr, const ShapeData& data, const Matrix& m) {
    drawPaths(cr, data, m, 1, Paint::Source);
}

}  // namespace rt
