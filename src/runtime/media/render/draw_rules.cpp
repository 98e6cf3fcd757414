/*
 * Works out which objects draw and how much of the device they can touch. A walk over the tree
 * first gathers the mask set, which the visibility test and the subtree bounds then consult.
 * Bounds start in local units, are widened for stroke corners, mapped to the device, widened again
 * for antialiasing and united down the tree.
 */
#include "runtime/media/render/draw_rules.h"

#include <cmath>

#include "runtime/display/container.h"
#include "runtime/display/shape.h"

namespace rt {

void collectMasks(const DisplayObject& top, MaskSet& masks) {
    if (auto m = top.mask()) masks.insert(m.get());
    if (auto* c = top.asContainer())
        for (auto& child : c->children()) collectMasks(*child, masks);
}

bool drawableMatrix(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) return false;
    return m.invertible();
}

bool drawsAt(const DisplayObject& object, double alphaFromAbove, const MaskSet& masks, const DisplayObject* top) {
    if (!object.visible()) return false;
    if (alphaFromAbove * object.alpha() <= 0) return false;
    return &object == top || masks.count(&object) == 0;
}

namespace {

// How far beyond a path's own bounds (which hold half the stroke width) its stroke reaches.
double strokeOverhang(const Stroke& s) {
    if (s.width <= 0) return 0;
    double half = s.width / 2;
    // The path bounds already hold half the width, so only the excess is returned: a width of 10
    // with miter joins gives 5 * (3 - 1) = 10, reaching 15 from the path.
    double extra = 0;
    if (s.join == Stroke::Join::Miter) extra = half * (kMiterLimit - 1);
    if (s.cap == Stroke::Cap::Square) extra = std::max(extra, half * (std::sqrt(2.0) - 1));
    return extra;
}

Rect grown(const Rect& r, double by) {
    if (r.empty()) return r;
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Antialiasing reaches into the pixels next to an edge.
constexpr double kEdgeMargin = 1;

}  // namespace

Rect shapePaintBounds(const ShapeData& data, const Matrix& m) {
    Rect local;
    // The overhang is added before the transform so that it scales with the stroke; the
    // antialiasing margin comes after it, being in device pixels.
    for (auto& path : data.paths) local = local.unite(grown(path.bounds(), strokeOverhang(path.stroke)));
    if (local.empty()) return {};
    return grown(m.apply(local), kEdgeMargin);
}

Rect ownPaintBounds(const DisplayObject& object, const Matrix& m) {
    if (auto* shape = dynamic_cast<const Shape*>(&object)) return shapePaintBounds(shape->data(), m);
    Rect local = object.contentBounds();
    if (local.empty()) return {};
    return grown(m.apply(local), kEdgeMargin);
}

Rect subtreePaintBounds(const DisplayObject& object, const Matrix& m, const MaskSet& masks, bool coverage) {
    Rect r = ownPaintBounds(object, m);
    if (auto* c = object.asContainer()) {
        for (auto& child : c->children()) {
            // Passing 1 is enough because a wholly transparent parent is never descended into.
            bool draws = coverage ? child->visible() && !masks.count(child.get()) : drawsAt(*child, 1, masks, nullptr);
            if (!draws) continue;
            Matrix cm = m * child->localMatrix();
            if (drawableMatrix(cm)) r = r.unite(subtreePaintBounds(*child, cm, masks, coverage));
        }
    }
    return r;
}

Rect pixelAligned(const Rect& r) {
    if (r.empty()) return {};
    double l = std::floor(r.x), t = std::floor(r.y);
    return {l, t, std::ceil(r.right()) - l, std::ceil(r.bottom()) - t};
}

}  // namespace rt
