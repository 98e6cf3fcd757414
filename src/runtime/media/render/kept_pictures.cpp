/*
 * Keeps painted images of container subtrees so that a moved object can be laid down again without
 * drawing its contents. A request is answered from the stored entry when the subtree's signature,
 * the linear part of the transform and the quality still match and the image reaches far enough;
 * otherwise the entry is replaced by a new painting. Each image also carries the rectangle in
 * which it is opaque. Separately, a shape can be rasterised to find rectangles of wholly covered
 * pixels, and the last such result is remembered. A drawing counter, advanced between drawings,
 * decides which entries have gone unused too long.
 */
#include "runtime/media/render/kept_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "runtime/display/bitmap.h"
#include "runtime/display/container.h"
#include "runtime/display/shape.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/render/shape_painter.h"
#include "runtime/media/render/signature.h"

namespace rt {

namespace {

bool covers(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Everything below the kept object that decides its picture: each descendant's place,
// visibility, opacity, own changes and what its kind draws. False when the subtree cannot be
// kept: a mask inside it is placed by its own place in the tree, not by the picture's.
bool addSubtree(const DisplayObject& o, Signature& s) {
    if (o.mask()) return false;
    s.add(static_cast<const void*>(&o)).add(o.visible()).add(o.alpha()).add(o.isMask()).add(o.localMatrix());
    s.add(o.invalidations());
    if (auto* c = o.asContainer()) {
        // The count goes in ahead of the children, so the same objects nested differently do not
        // add the same sequence.
        s.add(static_cast<std::uint64_t>(c->children().size()));
        for (auto& child : c->children())
            if (!addSubtree(*child, s)) return false;
    } else if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        // Shape data, bitmaps and video pictures count by address, not by content, which keeps
        // this cheap enough to run on each request.
        s.add(static_cast<const void*>(shape->sharedData().get()));
    } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&o)) {
        s.add(static_cast<const void*>(bitmap->image().get())).add(bitmap->smoothing());
    } else if (auto* video = dynamic_cast<const VideoSurface*>(&o)) {
        s.add(static_cast<const void*>(video->picture().get())).add(video->pictureCount());
    } else if (auto* text = dynamic_cast<const TextBox*>(&o)) {
        const TextFormat& f = text->format();
        // The caret and the selection are part of the painted text, so a blink or a moved
        // selection has to change the signature too.
        s.add(text->revision()).add(text->boxWidth()).add(text->boxHeight()).add(text->caretVisible());
        s.add(static_cast<std::uint64_t>(std::hash<std::string>{}(f.font))).add(f.size);
        s.add(static_cast<std::uint64_t>(f.color.rgb)).add(f.color.alpha).add(f.bold).add(f.italic);
        s.add(static_cast<std::uint64_t>(f.align)).add(f.leading);
        s.add(static_cast<std::uint64_t>(text->selectionBegin())).add(static_cast<std::uint64_t>(text->selectionEnd()));
        s.add(static_cast<std::uint64_t>(text->highlightBegin())).add(static_cast<std::uint64_t>(text->highlightEnd()));
    }
    return true;
}

// The kept object's own opacity and place are applied when its picture is laid down; only
// what lies below it counts.
std::optional<std::uint64_t> subtreeSignature(const DisplayObject& object) {
    // Without children to gather there is nothing to sign, so an object that is not a container is
    // not kept.
    auto* c = object.asContainer();
    if (!c) return std::nullopt;
    Signature s;
    s.add(static_cast<std::uint64_t>(c->children().size()));
    for (auto& child : c->children())
        if (!addSubtree(*child, s)) return std::nullopt;
    return s.value();
}

// The rows' longest runs of opaque pixels round the widest one, cut to what they share: the
// picture's opaque rectangle in its own pixels (the whole picture when all are opaque).
Rect opaqueRectOf(const PixelImage& image) {
    std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(image.height));
    int widest = -1, widestWidth = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.row(y);
        int bestFrom = 0, bestTo = 0, from = 0;
        // Runs one step past the last pixel so that a run touching the right edge is closed like
        // the others.
        for (int x = 0; x <= image.width; ++x) {
            if (x < image.width && (row[x] >> 24) == 0xff) continue;
            if (x - from > bestTo - bestFrom) bestFrom = from, bestTo = x;
            from = x + 1;
        }
        runs[std::size_t(y)] = {bestFrom, bestTo};
        if (bestTo - bestFrom > widestWidth) widest = y, widestWidth = bestTo - bestFrom;
    }
    if (widest < 0) return {};
    int left = runs[std::size_t(widest)].first, right = runs[std::size_t(widest)].second;
    // Rows that hold nearly all of the widest run belong to the same sheet.
    auto holds = [&](int y) {
        const auto [l, r] = runs[std::size_t(y)];
        // With a widest run of [10, 110) a row must share at least 90 pixels: [15, 110) shares 95
        // and joins, and the cut below then narrows the result to [15, 110).
        return std::min(r, right) - std::max(l, left) >= widestWidth * 9 / 10;
    };
    int top = widest, bottom = widest;
    while (top > 0 && holds(top - 1)) --top;
    while (bottom + 1 < image.height && holds(bottom + 1)) ++bottom;
    for (int y = top; y <= bottom; ++y) {
        left = std::max(left, runs[std::size_t(y)].first);
        right = std::min(right, runs[std::size_t(y)].second);
    }
    // For a widest run of one pixel the nine tenths round down to 0, so neighbouring rows may join
    // while sharing nothing, and the cut can end up empty.
    if (right <= left) return {};
    return {double(left), double(top), double(right - left), double(bottom - top + 1)};
}

double bytesOf(const Rect& r) { return r.empty() ? 0 : r.width * r.height * 4; }

}  // namespace

// The scale and rotation stay exact; only the offset is rounded, so that later moves differ by
// whole pixels and a kept image can be shifted without resampling.
Matrix wholePixelOffset(const Matrix& m) {
    Matrix r = m;
    r.tx = std::round(m.tx);
    r.ty = std::round(m.ty);
    return r;
}

Rect KeptPictures::Placed::deviceRect() const {
    if (!picture) return {};
    return {x, y, double(picture->width), double(picture->height)};
}

// Gives an image holding at least the needed part, kept or newly painted, or none when nothing is
// needed, the subtree cannot be signed or the needed part alone is too large. The result points
// into the entry, so it must not be used after that entry is erased, which a later call for the
// same object, the next drawing or a clear can do.
std::optional<KeptPictures::Placed> KeptPictures::picture(const DisplayObject& object, const Matrix& device,
                                                          const Rect& needed, const Rect& whole, int qualityKey,
                                                          const Painter& paint) {
    const Rect want = pixelAligned(needed.intersect(whole));
    if (want.empty()) return std::nullopt;
    const auto signature = subtreeSignature(object);
    if (!signature) return std::nullopt;
    auto it = entries_.find(&object);
    if (it != entries_.end()) {
        Entry& e = it->second;
        const Matrix& m = e.made;
        // The map is keyed by address, which a new object may take over after the old one dies;
        // the weak pointer tells them apart. The offset is left out of the comparison because a
        // move is handled by shifting.
        const bool same = !e.who.expired() && e.who.lock().get() == &object && m.a == device.a && m.b == device.b &&
                          m.c == device.c && m.d == device.d && e.signature == *signature && e.qualityKey == qualityKey;
        // Placed on whole pixels, it moves by whole pixels.
        const double dx = std::round(device.tx - m.tx), dy = std::round(device.ty - m.ty);
        // An image made at offset 100 with its range starting at 90 is laid at 97 once the offset
        // is 107.
        const Rect laid{e.range.x + dx, e.range.y + dy, e.range.width, e.range.height};
        if (same && covers(laid, want)) {
            if (e.lastUsed != drawing_) ++counts_.reused;  // once a drawing
            e.lastUsed = drawing_;
            return Placed{&e.image, laid.x, laid.y, e.image.opaque,
                          Rect{e.opaqueRect.x + dx, e.opaqueRect.y + dy, e.opaqueRect.width, e.opaqueRect.height}};
        }
        // Either something changed or the kept range falls short of what is needed; the old image
        // is released before a larger or newer one is made.
        entries_.erase(it);
    }
    if (bytesOf(want) > double(kMostBytes)) return std::nullopt;

    // The needed part and as much round it as the subtree has, up to the size of the needed
    // part on each side, less when the picture would be too large.
    const Rect wholePixels = pixelAligned(whole);
    Rect range = want;
    // A needed part of 200 by 100 first tries margins of 200 and 100, so 600 by 300 before it is
    // cut to the whole; if that is too large, the margins halve to 100 and 50, and so on. When no
    // try fits, the range stays the needed part, already known to fit.
    for (double share = 1; share > 0.01; share /= 2) {
        const double mx = std::floor(want.width * share), my = std::floor(want.height * share);
        const Rect grown =
            Rect{want.x - mx, want.y - my, want.width + 2 * mx, want.height + 2 * my}.intersect(wholePixels);
        if (bytesOf(grown) <= double(kMostBytes)) {
            range = grown;
            break;
        }
    }

    Entry e;
    e.who = object.shared();
    e.made = device;
    e.signature = *signature;
    e.qualityKey = qualityKey;
    e.range = range;
    // Marking it used now means that a second request in this drawing is not counted as a reuse.
    e.lastUsed = drawing_;
    e.image = std::move(*PixelImage::make(int(range.width), int(range.height)));
    {
        cairo::Surface surface = cairo::wrap(e.image);
        if (!surface) return std::nullopt;
        cairo::Context cr(cairo_create(surface.get()));
        // The range's top left corner becomes pixel (0, 0) of the image.
        paint(cr.get(), Matrix::translation(-range.x, -range.y) * device);
        // Drawing has to be finished and flushed before the pixels are read directly below.
        cr.reset();
        cairo_surface_flush(surface.get());
    }
    const Rect opaque = opaqueRectOf(e.image);
    e.image.opaque = opaque.width == e.image.width && opaque.height == e.image.height;
    // Stored in device coordinates as of the painting, like the range, so that one shift moves
    // both.
    e.opaqueRect = opaque.empty() ? Rect{} : Rect{range.x + opaque.x, range.y + opaque.y, opaque.width, opaque.height};
    ++counts_.made;
    auto& kept = entries_[&object] = std::move(e);
    return Placed{&kept.image, kept.range.x, kept.range.y, kept.image.opaque, kept.opaqueRect};
}

namespace {

// Each row's longest run of wholly covered pixels, [first, end) in the raster.
struct Span {
    int from = 0, to = 0;
};

Span intersect(Span a, Span b) { return {std::max(a.from, b.from), std::min(a.to, b.to)}; }
// Intersecting spans that do not meet leaves the end before the start; that counts as width 0.
int widthOf(Span s) { return std::max(0, s.to - s.from); }

// The largest rectangle of rows [begin, end) stepping from `start` by `step` whose spans all
// hold it, as rows and a span.
void largestFrom(const std::vector<Span>& spans, int start, int end, int step, int& bestFirst, int& bestLast,
                 Span& bestSpan) {
    // The shared span can only narrow as rows are added, so each step weighs more rows against
    // less width: nested widths of 10, 8 and 2 give areas 10, 16 and 6, and the first two rows
    // win. The rectangle always includes the start row. When that row is empty the outputs are
    // left untouched.
    long best = 0;
    Span run{0, 1 << 30};
    for (int y = start; y != end; y += step) {
        run = intersect(run, spans[std::size_t(y)]);
        if (widthOf(run) == 0) break;
        const long area = long(widthOf(run)) * (std::abs(y - start) + 1);
        if (area > best) {
            best = area;
            bestFirst = std::min(start, y);
            bestLast = std::max(start, y);
            bestSpan = run;
        }
    }
}

}  // namespace

const std::vector<Rect>& KeptPictures::wholeCover(const ShapeData& data, const Matrix& m, cairo_antialias_t antialias) {
    if (cover_.data == &data && cover_.m == m && cover_.antialias == antialias) return cover_.rects;
    // Stored before the early returns, so that an empty result is remembered too. The returned
    // reference shows new contents after a call with other arguments.
    cover_ = {&data, m, antialias, {}};
    Rect box;
    for (auto& path : data.paths) box = box.unite(path.bounds());
    // These bounds leave out miter tips beyond half the stroke width; what falls off the raster
    // can only make the cover smaller, never claim too much.
    box = pixelAligned(m.apply(box));
    if (box.empty() || box.width * box.height > 4096.0 * 4096.0) return cover_.rects;
    // The shape's coverage as the painter makes it for a mask.
    cairo::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, int(box.width), int(box.height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return cover_.rects;
    {
        cairo::Context cr(cairo_create(surface.get()));
        cairo_set_antialias(cr.get(), antialias);
        paintShapeCoverage(cr.get(), data, Matrix::translation(-box.x, -box.y) * m);
    }
    cairo_surface_flush(surface.get());
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const int w = int(box.width), h = int(box.height);
    std::vector<Span> spans(static_cast<std::size_t>(h));
    int widest = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = pixels + std::ptrdiff_t(y) * stride;
        Span best, run;
        for (int x = 0; x <= w; ++x) {
            // Only full coverage counts: a partly covered edge pixel would let what lies under it
            // show through.
            if (x < w && row[x] == 0xff) {
                if (widthOf(run) == 0) run = {x, x};
                run.to = x + 1;
                continue;
            }
            if (widthOf(run) > widthOf(best)) best = run;
            run = {};
        }
        spans[std::size_t(y)] = best;
        if (widest < 0 || widthOf(best) > widthOf(spans[std::size_t(widest)])) widest = y;
    }
    if (widest < 0 || widthOf(spans[std::size_t(widest)]) == 0) return cover_.rects;
    // The widest band: the rows round the widest row that hold its span.
    const Span band = spans[std::size_t(widest)];
    int top = widest, bottom = widest;
    // Unlike the opaque rectangle above, no tolerance is given here: each row must hold the entire
    // span, so the band needs no trimming.
    auto holds = [&](int y) { return spans[std::size_t(y)].from <= band.from && spans[std::size_t(y)].to >= band.to; };
    while (top > 0 && holds(top - 1)) --top;
    while (bottom + 1 < h && holds(bottom + 1)) ++bottom;
    auto add = [&](int first, int last, Span span) {
        if (widthOf(span) > 0 && last >= first)
            cover_.rects.push_back({box.x + span.from, box.y + first, double(widthOf(span)), double(last - first + 1)});
    };
    add(top, bottom, band);
    int first = 0, last = -1;
    Span span;
    // The rows above and below the band are searched outwards from it, which keeps the rectangles
    // disjoint and their number at three or fewer.
    if (top > 0) {
        largestFrom(spans, top - 1, -1, -1, first, last, span);
        add(first, last, span);
    }
    // Reset so that a search that finds nothing below does not add the rectangle from above a
    // second time.
    last = -1;
    if (bottom + 1 < h) {
        largestFrom(spans, bottom + 1, h, 1, first, last, span);
        add(first, last, span);
    }
    return cover_.rects;
}

void KeptPictures::nextDrawing() {
    // Advancing first gives an entry used in the drawing just ended an age of 1. Entries of dead
    // objects go at once, whatever their age.
    ++drawing_;
    std::erase_if(entries_, [this](const auto& entry) {
        return entry.second.who.expired() || drawing_ - entry.second.lastUsed > std::uint64_t(kUnusedDrawings);
    });
}

// Drops the images only; the remembered shape cover, the counts and the drawing number stay.
void KeptPictures::clear() { entries_.clear(); }

KeptPictures::Counts KeptPictures::takeCounts() {
    Counts c = counts_;
    // Starting over from zero makes each call report what happened since the one before.
    counts_ = {};
    return c;
}

}  // namespace rt
