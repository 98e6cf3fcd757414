/*
 * Turns vector drawings into point lists for measuring and hit testing, and records drawings made
 * from code. Segments are flattened into polygons on first need, and bounds and hit tests both
 * read that cached result, so code that edits segments must drop it through segmentsChanged().
 * Graphics appends to the last path while it is open; closing it makes the next drawing call start
 * another with the styles set by then. A callback tells the owning Shape to redraw.
 */
#include "runtime/display/shape.h"

#include <cmath>

namespace rt {

Fill Fill::linear(Point from, Point to, std::vector<GradientStop> stops) {
    Fill f;
    f.kind = Kind::Linear;
    f.from = from;
    f.to = to;
    f.stops = std::move(stops);
    return f;
}

Fill Fill::radial(Point center, double radius, std::vector<GradientStop> stops) {
    Fill f;
    f.kind = Kind::Radial;
    f.center = center;
    f.focus = center;
    f.radius = radius;
    f.stops = std::move(stops);
    return f;
}

namespace {

// Chords per cubic. An ellipse of four cubics flattens to 1 + 4 * 16 = 65 points, the last equal
// to the first.
constexpr int kCubicSteps = 16;

Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

double distanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // A zero-length segment would divide by zero, so t stays 0 and the distance is measured to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

// Winding number of a closed polygon around p.
int winding(const std::vector<Point>& poly, Point p) {
    int w = 0;
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Point a = poly[i], b = poly[(i + 1) % n];
        // An edge counts only if it crosses p's height, lower y included and upper y left out, so
        // a vertex shared by two edges is not counted twice. For rect(0, 0, 10, 10) and p = (5,
        // 5), the edge (10, 0) to (10, 10) gives 0 * 5 - (-5) * 10 = 50 > 0, so w becomes 1; the
        // left edge also gives 50, which is not below 0, and adds nothing.
        if (a.y <= p.y) {
            if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++w;
        } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
            --w;
        }
    }
    return w;
}

}  // namespace

const std::vector<std::vector<Point>>& ShapePath::polygons() const {
    // The returned reference is to the cache itself, which segmentsChanged() empties, so don't
    // hold it across an edit.
    if (flattened_) return flat_;
    flat_.clear();
    Point pen;
    for (const auto& s : segments) {
        switch (s.kind) {
            case PathSegment::Kind::Move:
                flat_.push_back({s.p});
                pen = s.p;
                break;
            case PathSegment::Kind::Line:
                if (flat_.empty()) flat_.push_back({pen});
                flat_.back().push_back(s.p);
                pen = s.p;
                break;
            case PathSegment::Kind::Cubic:
                if (flat_.empty()) flat_.push_back({pen});
                for (int i = 1; i <= kCubicSteps; ++i)
                    flat_.back().push_back(cubicAt(pen, s.c1, s.c2, s.p, double(i) / kCubicSteps));
                pen = s.p;
                break;
            case PathSegment::Kind::Close:
                // Close adds no point and only returns the pen to the polygon's start; winding()
                // joins last to first itself.
                if (!flat_.empty() && !flat_.back().empty()) pen = flat_.back().front();
                break;
        }
    }
    flattened_ = true;
    return flat_;
}

Rect ShapePath::bounds() const {
    if (flattened_ && boundsValid_) return bounds_;
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (auto& poly : polygons())
        for (auto& p : poly) {
            if (!any) {
                l = r = p.x;
                t = b = p.y;
                any = true;
            }
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    // Half the stroke width goes into the cached box: rect(0, 0, 10, 20) with a stroke of 4 gives
    // h = 2 and the box (-2, -2, 14, 24).
    double h = stroke.width > 0 ? stroke.width / 2 : 0;
    bounds_ = any ? Rect{l - h, t - h, r - l + 2 * h, b - t + 2 * h} : Rect{};
    boundsValid_ = true;
    return bounds_;
}

bool ShapePath::hit(Point p) const {
    const auto& polys = polygons();
    if (fill.kind != Fill::Kind::None) {
        int w = 0;
        // Under even-odd each polygon around p adds 1 whatever its direction, so p inside two
        // nested outlines sums to 2 and misses. Under non-zero the signs matter: outlines turning
        // the same way give 2 and hit, opposite ones cancel to 0.
        for (auto& poly : polys)
            if (poly.size() >= 3) w += evenOdd ? (winding(poly, p) != 0 ? 1 : 0) : winding(poly, p);
        if (evenOdd ? (w % 2) != 0 : w != 0) return true;
    }
    if (stroke.width > 0) {
        double h = stroke.width / 2;
        for (auto& poly : polys)
            for (std::size_t i = 0; i + 1 < poly.size(); ++i)
                if (distanceToSegment(p, poly[i], poly[i + 1]) <= h) return true;
    }
    return false;
}

namespace geometry {

std::vector<PathSegment> rect(double x, double y, double w, double h) {
    using K = PathSegment::Kind;
    return {{K::Move, {x, y}, {}, {}},
            {K::Line, {x + w, y}, {}, {}},
            {K::Line, {x + w, y + h}, {}, {}},
            {K::Line, {x, y + h}, {}, {}},
            {K::Close, {x, y}, {}, {}}};
}

std::vector<PathSegment> ellipse(double cx, double cy, double rx, double ry) {
    using K = PathSegment::Kind;
    constexpr double k = 0.5522847498307936;  // cubic approximation of a quarter circle
    double ox = rx * k, oy = ry * k;
    // Each entry lists its end point before the control points. The outline turns the same way as
    // rect(), so both wind alike.
    return {{K::Move, {cx + rx, cy}, {}, {}},
            {K::Cubic, {cx, cy + ry}, {cx + rx, cy + oy}, {cx + ox, cy + ry}},
            {K::Cubic, {cx - rx, cy}, {cx - ox, cy + ry}, {cx - rx, cy + oy}},
            {K::Cubic, {cx, cy - ry}, {cx - rx, cy - oy}, {cx - ox, cy - ry}},
            {K::Cubic, {cx + rx, cy}, {cx + ox, cy - ry}, {cx + rx, cy - oy}},
            {K::Close, {cx + rx, cy}, {}, {}}};
}

std::vector<PathSegment> roundRect(double x, double y, double w, double h, double radius) {
    using K = PathSegment::Kind;
    // The radius is capped at half the shorter side: 40 by 10 with radius 8 gives r = min(8, 20,
    // 5) = 5, and the straight left and right sides shrink to zero length.
    double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
    if (r <= 0) return rect(x, y, w, h);
    constexpr double k = 0.5522847498307936;
    double o = r * k;
    double R = x + w, B = y + h;
    return {{K::Move, {x + r, y}, {}, {}},
            {K::Line, {R - r, y}, {}, {}},
            {K::Cubic, {R, y + r}, {R - r + o, y}, {R, y + r - o}},
            {K::Line, {R, B - r}, {}, {}},
            {K::Cubic, {R - r, B}, {R, B - r + o}, {R - r + o, B}},
            {K::Line, {x + r, B}, {}, {}},
            {K::Cubic, {x, B - r}, {x + r - o, B}, {x, B - r + o}},
            {K::Line, {x, y + r}, {}, {}},
            {K::Cubic, {x + r, y}, {x, y + r - o}, {x + r - o, y}},
            {K::Close, {x + r, y}, {}, {}}};
}

}  // namespace geometry

Rect ShapeData::bounds() const {
    Rect r;
    for (auto& p : paths) r = r.unite(p.bounds());
    return r;
}

// Graphics ------------------------------------------------------------------------------

// The Graphics owns its data; the Shape only points at it.
ShapeData& Graphics::writable() { return *data_; }

void Graphics::clear() {
    // Making a new ShapeData, not emptying the old one, leaves pointers given out by shared() with
    // the drawing they had. The pen position is not reset.
    data_ = std::make_shared<ShapeData>();
    fill_ = {};
    stroke_ = {};
    pathOpen_ = false;
    if (changed_) changed_();
}

// Makes the next current() start a new path, so a style change can't alter segments already
// recorded.
void Graphics::finishOpenPath() { pathOpen_ = false; }

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
    finishOpenPath();
    fill_ = Fill::solid(rgb, alpha);
}

void Graphics::beginGradientFill(Fill gradient) {
    finishOpenPath();
    fill_ = std::move(gradient);
}

void Graphics::lineStyle(double width, std::uint32_t rgb, double alpha) {
    finishOpenPath();
    stroke_.width = width;
    stroke_.color = {rgb, alpha};
}

// Styles are copied when the path is created. The caches are dropped before the caller adds its
// segments, so callers must edit at once, and must not keep the reference once another path is
// added.
ShapePath& Graphics::current() {
    auto& d = writable();
    if (!pathOpen_) {
        d.paths.push_back(ShapePath{});
        d.paths.back().fill = fill_;
        d.paths.back().stroke = stroke_;
        pathOpen_ = true;
    }
    d.paths.back().segmentsChanged();
    return d.paths.back();
}

void Graphics::moveTo(double x, double y) {
    current().segments.push_back({PathSegment::Kind::Move, {x, y}, {}, {}});
    pen_ = {x, y};
    if (changed_) changed_();
}

void Graphics::lineTo(double x, double y) {
    auto& p = current();
    // A path begun without moveTo() starts where the pen was left, possibly by an earlier path.
    if (p.segments.empty()) p.segments.push_back({PathSegment::Kind::Move, pen_, {}, {}});
    p.segments.push_back({PathSegment::Kind::Line, {x, y}, {}, {}});
    pen_ = {x, y};
    if (changed_) changed_();
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    // The quadratic as a cubic with the same curve.
    Point p0 = pen_;
    // Each cubic control point lies two thirds of the way from an end point to the quadratic's
    // control point: from (0, 0) through (30, 60) to (60, 0) they are (20, 40) and (40, 40).
    cubicTo(p0.x + 2.0 / 3.0 * (cx - p0.x), p0.y + 2.0 / 3.0 * (cy - p0.y), x + 2.0 / 3.0 * (cx - x),
            y + 2.0 / 3.0 * (cy - y), x, y);
}

void Graphics::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    auto& p = current();
    if (p.segments.empty()) p.segments.push_back({PathSegment::Kind::Move, pen_, {}, {}});
    p.segments.push_back({PathSegment::Kind::Cubic, {x, y}, {c1x, c1y}, {c2x, c2y}});
    pen_ = {x, y};
    if (changed_) changed_();
}

// Closing before and after gives the primitive a path of its own. The pen stays put, so a lineTo()
// after drawRect() starts from where the pen was before it.
void Graphics::addPrimitive(std::vector<PathSegment> segments) {
    finishOpenPath();
    auto& p = current();
    p.segments = std::move(segments);
    finishOpenPath();
    if (changed_) changed_();
}

void Graphics::drawRect(double x, double y, double w, double h) { addPrimitive(geometry::rect(x, y, w, h)); }
void Graphics::drawRoundRect(double x, double y, double w, double h, double radius) {
    addPrimitive(geometry::roundRect(x, y, w, h, radius));
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    addPrimitive(geometry::ellipse(x + w / 2, y + h / 2, w / 2, h / 2));
}
void Graphics::drawCircle(double cx, double cy, double r) { addPrimitive(geometry::ellipse(cx, cy, r, r)); }

void Graphics::endFill() {
    finishOpenPath();
    fill_ = {};
}

// Shape ---------------------------------------------------------------------------------

Shape::Shape() : data_(std::make_shared<ShapeData>()) { setTouchDefault(false); }

// Null becomes an empty drawing, so data_ can be dereferenced without a check.
Shape::Shape(std::shared_ptr<const ShapeData> data) : data_(data ? std::move(data) : std::make_shared<ShapeData>()) {
    setTouchDefault(false);
}

Graphics& Shape::graphics() {
    // The first call copies the drawing, leaving the shared original untouched for other shapes.
    // The callback takes data_ afresh on each change because clear() swaps the ShapeData.
    if (!graphics_) {
        graphics_ = std::make_unique<Graphics>();
        graphics_->data_ = std::make_shared<ShapeData>(*data_);
        graphics_->changed_ = [this] {
            data_ = graphics_->data_;
            invalidate();
        };
        data_ = graphics_->data_;
    }
    return *graphics_;
}

Rect Shape::contentBounds() const { return data_->bounds(); }

bool Shape::contentHit(Point p) const {
    if (!data_->bounds().contains(p)) return false;
    for (auto& path : data_->paths)
        if (path.hit(p)) return true;
    return false;
}

}  // namespace rt
