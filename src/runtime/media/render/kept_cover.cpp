#include "runtime/media/render/kept_cover.h"

#include "runtime/display/container.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/kept_pictures.h"

namespace rt {

namespace {

// The parts of `area` outside `hole`, as at most four disjoint rectangles appended to `out`.
void cutAround(const Rect& area, const Rect& hole, std::vector<Rect>& out) {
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

// The first shown object kept as a picture in the tree, and its device transform worked out
// the way the painter works it out (parent after parent, its offset on whole pixels), so its
// kept picture matches.
const DisplayObject* findKept(const DisplayObject& o, const Matrix& device, Matrix& found) {
    if (!o.visible()) return nullptr;
    if (o.keptAsPicture()) {
        found = wholePixelOffset(device);
        return &o;
    }
    if (auto* c = o.asContainer())
        for (auto& child : c->children())
            if (auto* k = findKept(*child, device * child->localMatrix(), found)) return k;
    return nullptr;
}

}  // namespace

KeptCover takeKeptCover(std::vector<Rect>& damaged, const std::vector<DamageTracker::Top>& tops,
                        const TreePainter::Options& options) {
    KeptCover cover;
    if (!options.keptPictures || damaged.empty()) return cover;
    Matrix device;
    const DisplayObject* kept = nullptr;
    for (auto& [top, topDevice] : tops)
        if (top && (kept = findKept(*top, topDevice, device))) break;
    if (!kept) return cover;
    // The probe draws nothing itself; it only makes the picture ready.
    cairo::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo::Context cr(cairo_create(surface.get()));
    cairo_set_antialias(cr.get(),
                        options.quality == RenderQuality::High ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_FAST);
    TreePainter probe(cr.get(), options);
    const std::vector<Rect> hides = probe.keptCover(*kept, device);
    if (hides.empty()) return cover;
    std::vector<Rect> rest;
    for (const Rect& area : damaged) {
        std::vector<Rect> pieces{area};
        for (const Rect& hole : hides) {
            std::vector<Rect> next;
            for (const Rect& piece : pieces) {
                const Rect in = piece.intersect(hole);
                if (!in.empty()) cover.areas.push_back(in);
                cutAround(piece, hole, next);
            }
            pieces = std::move(next);
        }
        rest.insert(rest.end(), pieces.begin(), pieces.end());
    }
    if (cover.areas.empty()) return cover;
    cover.object = kept;
    damaged = std::move(rest);
    return cover;
}

void drawKeptCover(cairo_t* cr, const KeptCover& cover, const std::vector<DamageTracker::Top>& tops,
                   TreePainter::Options options) {
    if (!cover.object || cover.areas.empty()) return;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);  // the areas are device pixels, whatever drawing left behind
    for (auto& r : cover.areas) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    options.areas = cover.areas;
    options.firstDrawn = cover.object;
    options.stopAt = nullptr;
    TreePainter painter(cr, std::move(options));
    for (auto& [top, device] : tops) painter.draw(*top, device);
    cairo_restore(cr);
}

}  // namespace rt
