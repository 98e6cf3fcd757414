#include "runtime/media/render/covered_strips.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// One closed polygon of straight lines: its points, or none for a curve or several sub-paths.
std::vector<Point> straightPolygon(const ShapePath& path) {
    std::vector<Point> points;
    bool closed = false;
    for (const auto& s : path.segments) {
        if (closed) return {};
        switch (s.kind) {
            case PathSegment::Kind::Move:
                if (!points.empty()) return {};
                points.push_back(s.p);
                break;
            case PathSegment::Kind::Line:
                if (points.empty()) return {};
                points.push_back(s.p);
                break;
            case PathSegment::Kind::Cubic:
                return {};
            case PathSegment::Kind::Close:
                closed = true;
                break;
        }
    }
    if (points.size() >= 2 && points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();
    return points;
}

// Convex and simple: every corner turns the same way, and x changes direction at most twice
// around it (a star turns one way too, but winds round more than once).
bool convexPolygon(const std::vector<Point>& p) {
    if (p.size() < 3) return false;
    int sign = 0, reversals = 0, lastDx = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (!std::isfinite(turn)) return false;
        if (turn != 0) {
            const int s = turn > 0 ? 1 : -1;
            if (sign && s != sign) return false;
            sign = s;
        }
        const int dx = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
        if (dx) {
            if (lastDx && dx != lastDx) ++reversals;
            lastDx = dx;
        }
    }
    // The count around the closing corner: the first edge's direction against the last.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        const int dx = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
        if (dx) {
            if (lastDx && dx != lastDx) ++reversals;
            break;
        }
    }
    return sign != 0 && reversals <= 2;
}

// Where the row at `y` crosses the convex polygon: [low, high], empty when low > high.
std::pair<double, double> crossing(const std::vector<Point>& polygon, double y) {
    double low = 1e300, high = -1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        if ((p.y - y) * (q.y - y) > 0) continue;
        if (p.y == q.y) {
            low = std::min({low, p.x, q.x});
            high = std::max({high, p.x, q.x});
            continue;
        }
        const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    return {low, high};
}

}  // namespace

std::vector<Rect> coveredStrips(const ShapeData& data, const Matrix& m, const Rect& within) {
    std::vector<std::vector<Point>> cells;
    for (const auto& path : data.paths) {
        const bool fills =
            path.fill.kind == Fill::Kind::Solid || (path.fill.kind != Fill::Kind::None && !path.fill.stops.empty());
        if (!fills) continue;
        std::vector<Point> polygon = straightPolygon(path);
        for (Point& p : polygon) p = m.apply(p);
        if (convexPolygon(polygon)) cells.push_back(std::move(polygon));
    }
    std::vector<Rect> strips;
    if (cells.empty() || within.empty()) return strips;
    const int top = int(std::ceil(within.y)), bottom = int(std::floor(within.bottom()));
    const double left = std::ceil(within.x), right = std::floor(within.right());
    for (int y0 = top; y0 < bottom; y0 += kCoveredStripRows) {
        const int y1 = std::min(bottom, y0 + kCoveredStripRows);
        Rect best;
        for (const auto& cell : cells) {
            // A convex cell's rows share the part between its crossings at the strip's ends;
            // looked at a pixel beyond them, for the margin.
            const auto a = crossing(cell, y0 - 1.0), b = crossing(cell, y1 + 1.0);
            const double from = std::max({std::ceil(std::max(a.first, b.first)) + 1, left});
            const double to = std::min({std::floor(std::min(a.second, b.second)) - 1, right});
            if (to - from > best.width) best = {from, double(y0), to - from, double(y1 - y0)};
        }
        if (!best.empty()) strips.push_back(best);
    }
    return strips;
}

}  // namespace rt
