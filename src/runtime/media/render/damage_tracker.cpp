#include "runtime/media/render/damage_tracker.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/bitmap.h"
#include "runtime/display/container.h"
#include "runtime/display/shape.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/render/kept_pictures.h"
#include "runtime/media/render/signature.h"

namespace rt {

namespace {

double area(const Rect& r) { return r.empty() ? 0 : r.width * r.height; }

// Shapes smaller than this many device pixels are not looked into for a solid inside: what
// it could leave out of the damage is small.
constexpr double kLeastInteriorArea = 128.0 * 128.0;

// Two overlapping damaged rectangles join when their union draws at most this share more than
// they cover; otherwise one is cut round the other.
constexpr double kSplitWaste = 0.25;
constexpr int kMostSplits = 256;

bool covers(const Rect& outer, const Rect& inner) {
    return !outer.empty() && inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// What an object's kind draws beyond its transform and its own changes.
void addKind(Signature& s, const DisplayObject& o) {
    if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        s.add(static_cast<const void*>(shape->sharedData().get()));
    } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        s.add(static_cast<const void*>(bitmap->image().get())).add(bitmap->smoothing());
    } else if (auto* video = dynamic_cast<const VideoSurface*>(&o)) {
        s.add(static_cast<const void*>(video->picture().get())).add(video->pictureCount()).add(video->smoothing());
        s.add(video->boxWidth()).add(video->boxHeight());
    } else if (auto* text = dynamic_cast<const TextBox*>(&o)) {
        const TextFormat& f = text->format();
        s.add(text->revision()).add(text->boxWidth()).add(text->boxHeight());
        s.add(static_cast<std::uint64_t>(std::hash<std::string>{}(f.font)))
            .add(f.size)
            .add(static_cast<std::uint64_t>(f.color.rgb));
        s.add(f.color.alpha).add(f.bold).add(f.italic).add(static_cast<std::uint64_t>(f.align)).add(f.leading);
        // The focused input box shows a caret.
        bool focused = false;
        if (Stage* st = text->stage()) focused = st->focus().get() == text;
        s.add(focused);
    }
}

// The device pixels that an opaque picture drawn at full opacity covers wholly: those of its
// rectangle, when it stands upright (no turn or mirror). Empty for anything else.
Rect opaqueCover(const DisplayObject& o, const Matrix& device) {
    auto* bitmap = dynamic_cast<const Bitmap*>(&o);
    if (!bitmap || !bitmap->image() || !bitmap->image()->opaque) return {};
    if (device.b != 0 || device.c != 0 || !(device.a > 0) || !(device.d > 0)) return {};
    const PixelImage& image = *bitmap->image();
    // Shrunk inwards to whole pixels: the edge pixels it only partly covers keep what is under them.
    const double left = std::ceil(device.tx), top = std::ceil(device.ty);
    const double right = std::floor(device.tx + device.a * image.width);
    const double bottom = std::floor(device.ty + device.d * image.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Objects whose pixels follow from what they draw alone, whichever object it is: a shape with
// the library's drawing (which never changes) and a picture. Others (text, video, drawings
// changed from code in place) are known only by the object and its own changes.
bool knownByContent(const DisplayObject& o) {
    if (auto* shape = dynamic_cast<const Shape*>(&o)) return !shape->drawnFromCode();
    return dynamic_cast<const Bitmap*>(&o) != nullptr;
}

bool hiddenInTree(const DisplayObject& object) {
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (!o->visible()) return true;
    return false;
}

}  // namespace

// One frame's walk, in the painter's order and by the painter's rules (draw_rules.h).
struct DamageTracker::Survey {
    const MaskSet& masks;
    const Matrix& stageToDevice;
    Rect screen;
    SolidInteriors* interiors = nullptr;  // none: solid insides are not looked for
    std::vector<std::pair<const DisplayObject*, Record>> records;
    std::vector<std::uint64_t> contents;  // of each record: what it draws, whichever object
    std::unordered_map<const DisplayObject*, std::uint64_t> maskSignatures;
    std::vector<const DisplayObject*> masksInProgress;

    // The records as the renderer sees them, in drawing order.
    std::vector<Drawn> drawn() const;

    bool inProgress(const DisplayObject* m) const {
        return std::find(masksInProgress.begin(), masksInProgress.end(), m) != masksInProgress.end();
    }

    // `plain`: nothing above is drawn as a group or through a mask, so what this object
    // draws lands on the picture as it is. `masked`: a mask applies. `clip`: the device
    // rectangle the masks above let through (the screen when there are none), so a long
    // text scrolling in a small window damages only the window.
    void visit(const DisplayObject& o, const Matrix& given, double alpha, Signature context, bool plain, bool masked,
               Rect clip) {
        const Matrix device = o.keptAsPicture() ? wholePixelOffset(given) : given;  // as the painter places it
        if (!drawsAt(o, alpha, masks, nullptr) || !drawableMatrix(device)) return;
        alpha *= o.alpha();
        context.add(o.alpha());
        if (auto mask = o.mask()) {
            context.add(maskSignature(*mask));
            plain = false;
            masked = true;
            const Matrix maskDevice = stageToDevice * mask->globalMatrix();
            if (drawableMatrix(maskDevice))
                clip = clip.intersect(pixelAligned(subtreePaintBounds(*mask, maskDevice, masks, true)));
            if (clip.empty()) return;
        }
        if (auto* c = o.asContainer()) {
            int drawing = 0;
            for (auto& child : c->children()) drawing += drawsAt(*child, 1, masks, nullptr) ? 1 : 0;
            // Whether the children are made transparent together changes how each looks.
            const bool group = alpha < 1 && drawing > 1;
            context.add(group);
            for (auto& child : c->children())
                visit(*child, device * child->localMatrix(), alpha, context, plain && !group, masked, clip);
            return;
        }
        Rect r = pixelAligned(ownPaintBounds(o, device)).intersect(clip);
        if (r.empty()) return;
        Signature s = context;
        s.add(static_cast<const void*>(&o)).add(o.invalidations()).add(device).add(alpha);
        addKind(s, o);
        // Without a mask the context holds only opacities and groups, which any object may share.
        std::uint64_t content = s.value();
        if (!masked && knownByContent(o)) {
            Signature c = context;
            c.add(device).add(alpha);
            addKind(c, o);
            content = c.value();
        }
        Rect cover = plain && alpha >= 1 ? opaqueCover(o, device).intersect(screen) : Rect{};
        Record record{o.shared(), s.value(), r, records.size(), cover, plain, {}, 0, {}};
        if (plain && alpha >= 1) solidInside(o, device, record);
        records.push_back({&o, std::move(record)});
        contents.push_back(content);
    }

    // A large shape of the library's drawing, drawn as it is: the pixels of its solid inside.
    void solidInside(const DisplayObject& o, const Matrix& device, Record& record) {
        if (!interiors || area(record.area) < kLeastInteriorArea) return;
        auto* shape = dynamic_cast<const Shape*>(&o);
        if (!shape || shape->drawnFromCode()) return;
        const SolidInterior& inside = interiors->of(shape->sharedData());
        record.interior = deviceInterior(inside.local, device).intersect(record.area);
        record.interiorRgb = inside.rgb;
        record.hiding = deviceInterior(inside.opaque, device).intersect(record.area);
    }

    // Everything that decides a mask's shape: its place and the drawing of its subtree.
    std::uint64_t maskSignature(const DisplayObject& mask) {
        if (inProgress(&mask)) return 0;
        if (auto it = maskSignatures.find(&mask); it != maskSignatures.end()) return it->second;
        masksInProgress.push_back(&mask);
        Signature s;
        s.add(static_cast<const void*>(&mask)).add(hiddenInTree(mask)).add(stageToDevice * mask.globalMatrix());
        coverage(mask, s);
        masksInProgress.pop_back();
        maskSignatures[&mask] = s.value();
        return s.value();
    }

    void coverage(const DisplayObject& o, Signature& s) {
        s.add(static_cast<const void*>(&o)).add(o.visible()).add(o.localMatrix());
        if (auto inner = o.mask()) s.add(maskSignature(*inner));
        if (auto* c = o.asContainer()) {
            // A container's own changes (a playing clip marks itself every frame) show in
            // its children and transforms, which are all taken here.
            s.add(static_cast<std::uint64_t>(c->children().size()));
            for (auto& child : c->children()) coverage(*child, s);
        } else {
            s.add(o.invalidations());
            addKind(s, o);
        }
    }
};

std::vector<DamageTracker::Drawn> DamageTracker::Survey::drawn() const {
    std::vector<Drawn> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [key, rec] = records[i];
        out.push_back({key, rec.who, rec.signature, contents[i], rec.area, rec.plain, false});
    }
    return out;
}

std::vector<DamageTracker::Drawn> DamageTracker::survey(const std::vector<Top>& tops, const MaskSet& masks,
                                                        const Matrix& stageToDevice, int width, int height) {
    Survey survey{masks, stageToDevice, Rect{0, 0, double(width), double(height)}, nullptr, {}, {}, {}, {}};
    for (auto& [top, device] : tops)
        if (top) survey.visit(*top, device, 1, Signature{}, true, false, survey.screen);
    return survey.drawn();
}

DamageTracker::Damage DamageTracker::update(const std::vector<Top>& tops, const MaskSet& masks,
                                            const Matrix& stageToDevice, int width, int height, bool forceFull) {
    Survey survey{masks, stageToDevice, Rect{0, 0, double(width), double(height)}, &interiors_, {}, {}, {}, {}};
    for (auto& [top, device] : tops)
        if (top) survey.visit(*top, device, 1, Signature{}, true, false, survey.screen);

    Damage damage;
    std::vector<Rect> rects;
    drawn_ = survey.drawn();
    if (!forceFull && primed_) {
        // Match this frame's objects with the last frame's; the same address may now hold
        // another object, so owners are compared too.
        const std::size_t n = survey.records.size();
        std::vector<Record*> before(n, nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            auto& [key, rec] = survey.records[i];
            auto it = last_.find(key);
            if (it == last_.end()) continue;
            Record& old = it->second;
            if (!old.who.owner_before(rec.who) && !rec.who.owner_before(old.who)) before[i] = &old;
        }
        std::vector<bool> kept = keptOrder(before);
        std::vector<bool> same(n, false);
        // Unchanged shapes with an opaque inside hide what changed under them: a pixel there
        // shows the same in both frames, and what is over them damages on its own.
        struct Hider {
            std::size_t order, oldOrder;
            Rect inside;
        };
        std::vector<Hider> hiders;
        for (std::size_t i = 0; i < n; ++i) {
            const Record& rec = survey.records[i].second;
            const Record* old = before[i];
            same[i] = old && kept[i] && old->signature == rec.signature && old->area == rec.area;
            if (same[i] && !rec.hiding.empty()) hiders.push_back({i, old->order, rec.hiding});
        }
        std::vector<Rect> pieces, rest;
        // Damages `r` of an object at `order` in this frame or (`old`) the last, less what
        // unchanged insides over it hide.
        auto damageUnder = [&](const Rect& r, std::size_t order, bool old) {
            pieces.assign(1, r);
            for (const Hider& h : hiders) {
                if ((old ? h.oldOrder : h.order) <= order || !h.inside.intersects(r)) continue;
                rest.clear();
                for (const Rect& p : pieces) subtractRect(p, h.inside, rest);
                pieces.swap(rest);
                if (pieces.empty()) return;
            }
            rects.insert(rects.end(), pieces.begin(), pieces.end());
        };
        std::vector<Rect> outside;
        for (std::size_t i = 0; i < n; ++i) {
            const Record& rec = survey.records[i].second;
            Record* old = before[i];
            if (same[i]) {
                old->area = {};  // unchanged
                drawn_[i].unchanged = true;
                continue;
            }
            // A pixel inside the solid inside of both frames showed the same colour over
            // whatever was under it and shows it still; what is over it damages on its own.
            const Rect sameInside =
                old && kept[i] && old->interiorRgb == rec.interiorRgb ? old->interior.intersect(rec.interior) : Rect{};
            if (!sameInside.empty()) {
                outside.clear();
                subtractRect(rec.area, sameInside, outside);
                for (const Rect& r : outside) damageUnder(r, i, false);
                outside.clear();
                subtractRect(old->area, sameInside, outside);
                for (const Rect& r : outside) damageUnder(r, old->order, true);
                old->area = {};
            } else {
                damageUnder(rec.area, i, false);
            }
        }
        // What is left of the last frame went away, changed or moved: its old place is damaged.
        for (auto& [key, old] : last_)
            if (!old.area.empty()) damageUnder(old.area, old.order, true);
        damage.areas = merge(std::move(rects), kMaxAreas);
        double drawn = 0;
        for (auto& r : damage.areas) drawn += area(r);
        damage.full = drawn > kFullShare * double(width) * double(height);
        if (damage.full) damage.areas.clear();
    }

    // The topmost opaque picture that covers all that is drawn hides everything under it.
    const std::vector<Rect> whole{survey.screen};
    const std::vector<Rect>& drawn = damage.full ? whole : damage.areas;
    for (auto it = survey.records.rbegin(); it != survey.records.rend() && !drawn.empty(); ++it) {
        const Rect& cover = it->second.cover;
        if (std::all_of(drawn.begin(), drawn.end(), [&](const Rect& r) { return covers(cover, r); })) {
            damage.occluder = it->first;
            break;
        }
    }

    last_.clear();
    last_.reserve(survey.records.size());
    for (auto& [key, rec] : survey.records) last_[key] = std::move(rec);
    primed_ = true;
    return damage;
}

std::vector<bool> DamageTracker::keptOrder(const std::vector<Record*>& before) {
    // A longest run of matched objects whose last-frame places increase: those kept their
    // order against each other. Patience sorting, O(n log n).
    const std::size_t n = before.size();
    std::vector<std::size_t> tails;  // index into `before` of the smallest tail of each length
    std::vector<std::ptrdiff_t> previous(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (!before[i]) continue;
        std::size_t place = before[i]->order;
        auto pos = std::lower_bound(tails.begin(), tails.end(), place,
                                    [&](std::size_t t, std::size_t p) { return before[t]->order < p; });
        if (pos != tails.begin()) previous[i] = std::ptrdiff_t(*(pos - 1));
        if (pos == tails.end()) tails.push_back(i);
        else *pos = i;
    }
    std::vector<bool> kept(n, false);
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); i >= 0; i = previous[std::size_t(i)])
        kept[std::size_t(i)] = true;
    return kept;
}

std::vector<Rect> DamageTracker::merge(std::vector<Rect> rects, std::size_t maxAreas) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Rect& r) { return r.empty(); }), rects.end());
    auto waste = [](const Rect& a, const Rect& b) {
        return area(a.unite(b)) - area(a) - area(b) + area(a.intersect(b));
    };
    // Overlapping rectangles become one where their union costs little more than they do; a
    // wide band crossed by a tall box instead keeps the band, and the box loses what the band
    // holds. The steps are bounded: past them, overlapping rectangles simply join.
    int steps = 0;
    for (bool overlapped = true; overlapped && steps < kMostSplits; ++steps) {
        overlapped = false;
        for (std::size_t i = 0; i < rects.size() && !overlapped; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !overlapped; ++j) {
                if (!rects[i].intersects(rects[j])) continue;
                overlapped = true;
                const double covered = area(rects[i]) + area(rects[j]) - area(rects[i].intersect(rects[j]));
                const Rect both = rects[i].unite(rects[j]);
                const Rect keep = rects[i], cut = rects[j];
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                if (area(both) - covered <= kSplitWaste * covered) rects[i] = both;
                else subtractRect(cut, keep, rects);
            }
    }
    bool changed = true;
    while (changed) {
        changed = false;
        // Overlapping rectangles, and those whose union costs little more than the two, become one.
        for (std::size_t i = 0; i < rects.size() && !changed; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !changed; ++j)
                if (rects[i].intersects(rects[j]) || waste(rects[i], rects[j]) <= 0) {
                    rects[i] = rects[i].unite(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                }
        if (changed || rects.size() <= maxAreas) continue;
        // Too many pieces: join the pair whose union wastes the least.
        std::size_t bi = 0, bj = 1;
        double best = waste(rects[0], rects[1]);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (double w = waste(rects[i], rects[j]); w < best) {
                    best = w;
                    bi = i;
                    bj = j;
                }
        rects[bi] = rects[bi].unite(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        changed = true;
    }
    return rects;
}

}  // namespace rt
