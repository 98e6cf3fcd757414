#include "runtime/media/render/shape_pictures.h"

#include <cmath>

#include "runtime/display/shape.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/render/shape_painter.h"
#include "runtime/media/render/signature.h"

namespace rt {

namespace {

void addColor(Signature& s, const Color& c) { s.add(static_cast<std::uint64_t>(c.rgb)).add(c.alpha); }
void addPoint(Signature& s, const Point& p) { s.add(p.x).add(p.y); }

// Everything of the drawing that decides its pixels. Drawings made from code change in place,
// so the picture is found by what is drawn, not by where it is kept.
void addDrawing(Signature& s, const ShapeData& data, std::size_t& segments, bool& gradient, bool& stroked) {
    s.add(static_cast<std::uint64_t>(data.paths.size()));
    for (const auto& p : data.paths) {
        s.add(static_cast<std::uint64_t>(p.segments.size())).add(p.evenOdd);
        segments += p.segments.size();
        for (const auto& seg : p.segments) {
            s.add(static_cast<std::uint64_t>(seg.kind));
            addPoint(s, seg.p);
            if (seg.kind == PathSegment::Kind::Cubic) {
                addPoint(s, seg.c1);
                addPoint(s, seg.c2);
            }
        }
        const Fill& f = p.fill;
        s.add(static_cast<std::uint64_t>(f.kind));
        addColor(s, f.color);
        s.add(static_cast<std::uint64_t>(f.stops.size()));
        for (const auto& stop : f.stops) {
            s.add(stop.ratio);
            addColor(s, stop.color);
        }
        addPoint(s, f.from);
        addPoint(s, f.to);
        addPoint(s, f.center);
        addPoint(s, f.focus);
        s.add(f.radius);
        gradient = gradient || ((f.kind == Fill::Kind::Linear || f.kind == Fill::Kind::Radial) && !f.stops.empty());
        stroked = stroked || p.stroke.width > 0;
        s.add(p.stroke.width);
        addColor(s, p.stroke.color);
        s.add(static_cast<std::uint64_t>(p.stroke.join)).add(static_cast<std::uint64_t>(p.stroke.cap));
    }
}

// Long paths and strokes cost their rasterising, gradients their colours; plain short fills
// are as cheap to draw again as a picture is to lay down.
constexpr std::size_t kLeastSegments = 64;

}  // namespace

bool ShapePictures::draw(cairo_t* cr, const ShapeData& data, const Matrix& m, double alpha) {
    const Rect bounds = pixelAligned(shapePaintBounds(data, m));
    if (bounds.empty() || bounds.width * bounds.height < kLeastArea) return false;
    const std::size_t bytes = static_cast<std::size_t>(bounds.width) * static_cast<std::size_t>(bounds.height) * 4;
    if (bytes > kMostBytes || bounds.width > 8192 || bounds.height > 8192) return false;

    Signature key;
    std::size_t segments = 0;
    bool gradient = false, stroked = false;
    addDrawing(key, data, segments, gradient, stroked);
    if (!gradient && !stroked && segments < kLeastSegments) return false;
    // The scale and turn, and the place within a pixel: a move by whole pixels keeps the picture.
    const double fx = std::floor(m.tx), fy = std::floor(m.ty);
    key.add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx - fx).add(m.ty - fy);
    key.add(static_cast<std::uint64_t>(cairo_get_antialias(cr)));

    auto it = entries_.find(key.value());
    if (it == entries_.end()) {
        // A shape that changes every time it is drawn (an animated scale, a drift within a
        // pixel, a loop that comes back to a place now and then) would cost a picture each
        // time: only one drawn the same way in two drawings in a row gets one.
        auto seen = seen_.find(key.value());
        if (seen == seen_.end() || seen->second + 1 < drawing_) {
            if (seen_.size() >= kSeenLimit) seen_.clear();
            seen_[key.value()] = drawing_;
            return false;
        }
        // Another piece of the same drawing (a shape drawn area by area) is not a second drawing.
        if (seen->second == drawing_) return false;
        seen_.erase(seen);
        evictFor(bytes);
        cairo::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bounds.width),
                                                          static_cast<int>(bounds.height)));
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return false;
        {
            cairo::Context pc(cairo_create(picture.get()));
            cairo_set_antialias(pc.get(), cairo_get_antialias(cr));
            paintShape(pc.get(), data, Matrix::translation(-bounds.x, -bounds.y) * m, 1);
        }
        cairo_surface_flush(picture.get());
        byUse_.push_front(key.value());
        Entry entry{std::move(picture), bounds.x - fx, bounds.y - fy, bytes, byUse_.begin()};
        it = entries_.emplace(key.value(), std::move(entry)).first;
        bytes_ += bytes;
        ++counts_.made;
    } else {
        byUse_.splice(byUse_.begin(), byUse_, it->second.use);
        ++counts_.reused;
    }

    // The parts were drawn together at full opacity: laid down at the shape's opacity, they
    // look as the shape's own group does.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, it->second.picture.get(), fx + it->second.dx, fy + it->second.dy);
    if (alpha >= 1) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    return true;
}

void ShapePictures::evictFor(std::size_t bytes) {
    while (!byUse_.empty() && bytes_ + bytes > kBudgetBytes) {
        auto last = entries_.find(byUse_.back());
        bytes_ -= last->second.bytes;
        entries_.erase(last);
        byUse_.pop_back();
    }
}

void ShapePictures::clear() {
    seen_.clear();
    entries_.clear();
    byUse_.clear();
    bytes_ = 0;
}

void ShapePictures::nextDrawing() { ++drawing_; }

ShapePictures::Counts ShapePictures::takeCounts() {
    Counts c = counts_;
    counts_ = {};
    return c;
}

}  // namespace rt
