#include "runtime/media/render/solid_interior.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/display/shape.h"
#include "runtime/media/render/draw_rules.h"

namespace rt {

namespace {

// A box that may have no width or height (a straight segment along an axis still blocks).
struct Box {
    double l, t, r, b;
    void add(Point p) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    Box grown(double by) const { return {l - by, t - by, r + by, b + by}; }
    // Whether it reaches into the open inside of `o`.
    bool entersInside(const Box& o) const { return l < o.r && r > o.l && t < o.b && b > o.t; }
};

Box boxOf(Point p) { return {p.x, p.y, p.x, p.y}; }

// A gradient whose every colour is opaque: its pixels hide what is under them.
bool opaqueGradient(const Fill& f) {
    if ((f.kind != Fill::Kind::Linear && f.kind != Fill::Kind::Radial) || f.stops.empty()) return false;
    return std::all_of(f.stops.begin(), f.stops.end(), [](const GradientStop& s) { return s.color.alpha >= 1; });
}

// Past this many edges in the way, the search (which grows with their cube) is not made.
constexpr std::size_t kMostObstacles = 64;

// How far a stroke reaches from its path, corners and caps included.
double strokeReach(const Stroke& s) {
    if (s.width <= 0) return 0;
    const double half = s.width / 2;
    double reach = half;
    if (s.join == Stroke::Join::Miter) reach = half * kMiterLimit;
    if (s.cap == Stroke::Cap::Square) reach = std::max(reach, half * std::sqrt(2.0));
    return reach;
}

// The box of each segment's control points, the closing edges of its sub-paths included.
std::vector<Box> segmentBoxes(const ShapePath& path) {
    std::vector<Box> out;
    Point at{}, start{};
    bool open = false;
    auto close = [&] {
        if (open && (at.x != start.x || at.y != start.y)) {
            Box b = boxOf(at);
            b.add(start);
            out.push_back(b);
        }
        at = start;
    };
    for (const auto& s : path.segments) {
        switch (s.kind) {
            case PathSegment::Kind::Move:
                close();
                at = start = s.p;
                open = true;
                break;
            case PathSegment::Kind::Line: {
                Box b = boxOf(at);
                b.add(s.p);
                out.push_back(b);
                at = s.p;
                break;
            }
            case PathSegment::Kind::Cubic: {
                Box b = boxOf(at);
                b.add(s.c1);
                b.add(s.c2);
                b.add(s.p);
                out.push_back(b);
                at = s.p;
                break;
            }
            case PathSegment::Kind::Close:
                close();
                break;
        }
    }
    close();
    return out;
}

// Whether a point that lies on no edge is inside the path's fill.
bool insideFill(const ShapePath& path, Point p) {
    int winding = 0;
    for (const auto& polygon : path.polygons()) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % n];
            if ((a.y <= p.y) != (b.y <= p.y)) {
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x) winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    return path.evenOdd ? (winding % 2) != 0 : winding != 0;
}

// The largest rectangle within `bounds` that no obstacle enters and whose centre is inside
// the fill: over every pair of a top and a bottom edge the obstacles offer, the widest gap
// between those in the way.
Box largestFreeBox(const ShapePath& path, const Box& bounds, const std::vector<Box>& obstacles) {
    std::vector<double> tops{bounds.t}, bottoms{bounds.b};
    for (const Box& o : obstacles) {
        if (o.b > bounds.t && o.b < bounds.b) tops.push_back(o.b);
        if (o.t > bounds.t && o.t < bounds.b) bottoms.push_back(o.t);
    }
    auto unique = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(tops);
    unique(bottoms);
    Box best{0, 0, 0, 0};
    double bestArea = 0;
    std::vector<std::pair<double, double>> blocked;
    for (double t : tops) {
        for (double b : bottoms) {
            if (b <= t || (bounds.r - bounds.l) * (b - t) <= bestArea) continue;
            blocked.clear();
            for (const Box& o : obstacles)
                if (o.t < b && o.b > t) blocked.emplace_back(o.l, o.r);
            std::sort(blocked.begin(), blocked.end());
            double from = bounds.l;
            auto tryGap = [&](double to) {
                const double area = (to - from) * (b - t);
                if (to <= from || area <= bestArea) return;
                if (!insideFill(path, {(from + to) / 2, (t + b) / 2})) return;
                best = {from, t, to, b};
                bestArea = area;
            };
            for (const auto& [l, r] : blocked) {
                tryGap(std::min(l, bounds.r));
                from = std::max(from, r);
                if (from >= bounds.r) break;
            }
            tryGap(bounds.r);
        }
    }
    return best;
}

}  // namespace

SolidInterior findSolidInterior(const ShapeData& data) {
    SolidInterior found;
    double foundArea = 0, opaqueArea = 0;
    for (std::size_t i = 0; i < data.paths.size(); ++i) {
        const ShapePath& path = data.paths[i];
        const bool solid = path.fill.kind == Fill::Kind::Solid && path.fill.color.alpha >= 1;
        if ((!solid && !opaqueGradient(path.fill)) || path.segments.empty()) continue;
        const std::vector<Box> edges = segmentBoxes(path);
        if (edges.empty()) continue;
        Box bounds = edges.front();
        for (const Box& e : edges)
            bounds = {std::min(bounds.l, e.l), std::min(bounds.t, e.t), std::max(bounds.r, e.r),
                      std::max(bounds.b, e.b)};
        // In the way: the fill's own edges, its stroke and whatever the later parts draw. The
        // earlier parts are under the fill.
        std::vector<Box> obstacles;
        auto block = [&](const Box& o) {
            if (o.entersInside(bounds)) obstacles.push_back(o);
        };
        const double reach = strokeReach(path.stroke);
        for (const Box& e : edges) block(e.grown(reach));
        for (std::size_t j = i + 1; j < data.paths.size(); ++j) {
            const ShapePath& later = data.paths[j];
            const double laterReach = strokeReach(later.stroke);
            if (later.fill.kind != Fill::Kind::None) {
                const std::vector<Box> laterEdges = segmentBoxes(later);
                if (laterEdges.empty()) continue;
                Box whole = laterEdges.front();
                for (const Box& e : laterEdges)
                    whole = {std::min(whole.l, e.l), std::min(whole.t, e.t), std::max(whole.r, e.r),
                             std::max(whole.b, e.b)};
                block(whole.grown(laterReach));
            } else if (laterReach > 0) {
                for (const Box& e : segmentBoxes(later)) block(e.grown(laterReach));
            }
        }
        if (obstacles.size() > kMostObstacles) continue;
        const Box free = largestFreeBox(path, bounds, obstacles);
        const double area = (free.r - free.l) * (free.b - free.t);
        const Rect local{free.l, free.t, free.r - free.l, free.b - free.t};
        if (area > opaqueArea) {
            opaqueArea = area;
            found.opaque = local;
        }
        if (solid && area > foundArea) {
            foundArea = area;
            found.local = local;
            found.rgb = path.fill.color.rgb & 0xffffff;
        }
    }
    return found;
}

Rect deviceInterior(const Rect& local, const Matrix& m) {
    if (local.empty() || m.b != 0 || m.c != 0 || !drawableMatrix(m)) return {};
    const Rect d = m.apply(local);
    // Whole pixels only, and one more inwards: antialiasing never reaches them.
    const double l = std::ceil(d.x) + 1, t = std::ceil(d.y) + 1;
    const double r = std::floor(d.right()) - 1, b = std::floor(d.bottom()) - 1;
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

const SolidInterior& SolidInteriors::of(const std::shared_ptr<const ShapeData>& data) {
    static const SolidInterior none;
    if (!data) return none;
    auto it = entries_.find(data.get());
    if (it != entries_.end() && !it->second.data.owner_before(data) && !data.owner_before(it->second.data) &&
        !it->second.data.expired())
        return it->second.interior;
    if (entries_.size() >= kLimit) entries_.clear();
    Entry& entry = entries_[data.get()];
    entry = {data, findSolidInterior(*data)};
    return entry.interior;
}

}  // namespace rt
