#pragma once
// The solid inside of a shape: a rectangle of its own coordinates where every point lies
// inside one opaque solid fill and under nothing else the shape draws (no edge, no stroke,
// no later part). Drawn upright and at full opacity as it is, a device pixel wholly inside it
// shows the fill's colour, whatever lies under it and wherever the shape stands. So a band
// of sea sliding along changes only the pixels near its edges: the redraw tracker leaves the
// inside both frames share out of the damage.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/base/geometry.h"

namespace rt {

struct ShapeData;

struct SolidInterior {
    Rect local;             // empty: none
    std::uint32_t rgb = 0;  // the fill's colour, opaque
    // The same inside an opaque fill of any kind (a gradient's too): its pixels hide what is
    // under them, but show the same only while the shape stays where it is. Holds `local`.
    Rect opaque;
};

// Found from the paths' segments: the rectangle avoids the box of every segment's control
// points (which holds the segment, flattened or not) and every later part, and its centre
// is inside the fill. Not searched for drawings of many segments (the search grows with
// their cube); those have none.
SolidInterior findSolidInterior(const ShapeData& data);

// The device pixels wholly inside `interior` at device transform `m` (upright only; empty
// for a turn or a skew), less a pixel of margin all round.
Rect deviceInterior(const Rect& local, const Matrix& m);

// The parts of `area` outside `hole`, as at most four disjoint rectangles appended to `out`.
template <class Out>
void subtractRect(const Rect& area, const Rect& hole, Out& out) {
    const Rect h = area.intersect(hole);
    if (h.empty()) {
        if (!area.empty()) out.push_back(area);
        return;
    }
    if (h.y > area.y) out.push_back({area.x, area.y, area.width, h.y - area.y});
    if (h.bottom() < area.bottom()) out.push_back({area.x, h.bottom(), area.width, area.bottom() - h.bottom()});
    if (h.x > area.x) out.push_back({area.x, h.y, h.x - area.x, h.height});
    if (h.right() < area.right()) out.push_back({h.right(), h.y, area.right() - h.right(), h.height});
}

// Solid insides of the library's drawings (which never change), found once each.
class SolidInteriors {
public:
    const SolidInterior& of(const std::shared_ptr<const ShapeData>& data);

private:
    struct Entry {
        std::weak_ptr<const ShapeData> data;
        SolidInterior interior;
    };
    static constexpr std::size_t kLimit = 4096;
    std::unordered_map<const ShapeData*, Entry> entries_;
};

}  // namespace rt
