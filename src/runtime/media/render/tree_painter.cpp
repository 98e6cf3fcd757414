#include "runtime/media/render/tree_painter.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "runtime/display/bitmap.h"
#include "runtime/display/container.h"
#include "runtime/display/shape.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/kept_pictures.h"
#include "runtime/media/render/covered_strips.h"
#include "runtime/media/render/shape_painter.h"
#include "runtime/media/render/shape_pictures.h"
#include "runtime/media/render/solid_interior.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/text/text_engine.h"

namespace rt {

namespace {

// Whether anything on the way from a mask up to the drawing's top (or the tree's top, for
// the stage) is hidden. Above the top of a snapshot nothing counts.
bool hiddenInTree(const DisplayObject& object, const DisplayObject* top) {
    for (const DisplayObject* o = &object; o; o = o->parent()) {
        if (top && (o == top || (o->asContainer() && o->asContainer()->contains(top)))) return false;
        if (!o->visible()) return true;
    }
    return false;
}

// A shape of one filled path and no stroke.
bool oneFill(const ShapeData& data) {
    return data.paths.size() == 1 && data.paths[0].stroke.width <= 0 && data.paths[0].fill.kind != Fill::Kind::None;
}

// Clips to a device rectangle grown to whole pixels (cheap for Cairo, and exact).
void clipToDevice(cairo_t* cr, const Rect& r) {
    cairo::deviceRectangle(cr, pixelAligned(r));
    cairo_clip(cr);
}

}  // namespace

TreePainter::TreePainter(cairo_t* cr, Options options) : cr_(cr), options_(std::move(options)) {
    static const MaskSet none;
    if (!options_.masks) options_.masks = &none;
    if (options_.firstDrawn) {
        skipping_ = true;
        for (const DisplayObject* o = options_.firstDrawn->parent(); o; o = o->parent()) aboveFirstDrawn_.insert(o);
    }
}

bool TreePainter::leadsToFirstDrawn(const DisplayObject& object) {
    if (&object == options_.firstDrawn) {
        skipping_ = false;
        return true;
    }
    return aboveFirstDrawn_.count(&object) > 0;
}

bool TreePainter::draws(const DisplayObject& object, double alpha) const {
    return drawsAt(object, alpha, *options_.masks, options_.top);
}

bool TreePainter::inAreas(const Rect& r) const {
    if (r.empty()) return false;
    if (options_.areas.empty()) return true;
    return std::any_of(options_.areas.begin(), options_.areas.end(), [&](const Rect& a) { return a.intersects(r); });
}

bool TreePainter::maskInProgress(const DisplayObject* mask) const {
    return std::find(masksInProgress_.begin(), masksInProgress_.end(), mask) != masksInProgress_.end();
}

Matrix TreePainter::maskDevice(const DisplayObject& mask) const { return options_.stageToDevice * mask.globalMatrix(); }

void TreePainter::draw(const DisplayObject& object, const Matrix& given, double alpha) {
    if (stopped_) return;
    const Matrix device = object.keptAsPicture() ? wholePixelOffset(given) : given;
    if (&object == options_.stopAt) {
        stopped_ = true;
        return;
    }
    if (skipping_) {
        if (!leadsToFirstDrawn(object)) return;
        if (skipping_) {
            // Above the first drawn object: once this subtree is done, the first drawn object
            // is behind, even when the subtree is outside the areas and draws nothing.
            drawObject(object, device, alpha);
            skipping_ = false;
            return;
        }
    }
    drawObject(object, device, alpha);
}

void TreePainter::drawObject(const DisplayObject& object, const Matrix& device, double alpha) {
    if (!draws(object, alpha) || !drawableMatrix(device)) return;
    alpha *= object.alpha();
    auto mask = object.mask();
    if (mask && !maskInProgress(mask.get())) drawMasked(object, device, alpha);
    else drawContent(object, device, alpha);
}

void TreePainter::drawMasked(const DisplayObject& object, const Matrix& device, double alpha) {
    const DisplayObject& mask = *object.mask();
    const MaskSet& masks = *options_.masks;
    Matrix md = maskDevice(mask);
    if (hiddenInTree(mask, options_.top) || !drawableMatrix(md)) return;  // an empty mask shows nothing
    Rect area = subtreePaintBounds(object, device, masks).intersect(subtreePaintBounds(mask, md, masks, true));
    if (!inAreas(area)) return;

    cairo_save(cr_);
    clipToDevice(cr_, area);
    if (object.keptAsPicture() && drawKept(object, device, alpha, area, &mask)) {
        cairo_restore(cr_);
        return;
    }
    if (maskPictureDirectly(object, device, alpha, mask)) {
        cairo_restore(cr_);
        return;
    }
    // A group's pattern belongs to the user space in effect when the group was pushed
    // (popping restores it): push masked groups at the device space.
    cairo_identity_matrix(cr_);
    cairo_push_group(cr_);
    drawContent(object, device, alpha);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    cairo_pattern_t* coverage = maskPattern(mask);
    cairo_set_source(cr_, content);
    cairo_mask(cr_, coverage);
    cairo_pattern_destroy(coverage);
    cairo_pattern_destroy(content);
    cairo_restore(cr_);
}

// A masked object that draws nothing but one upright picture at full opacity, on whole
// pixels (a snapshot in a holder), needs no group of its own: the picture itself is laid down
// through the mask.
bool TreePainter::maskPictureDirectly(const DisplayObject& object, const Matrix& device, double alpha,
                                      const DisplayObject& mask) {
    const DisplayObject* at = &object;
    Matrix m = device;
    while (auto* c = at->asContainer()) {
        const DisplayObject* only = nullptr;
        for (auto& child : c->children()) {
            if (!draws(*child, 1)) continue;
            if (only) return false;
            only = child.get();
        }
        if (!only || only->mask()) return false;
        alpha *= only->alpha();
        m = m * only->localMatrix();
        at = only;
    }
    auto* bitmap = dynamic_cast<const Bitmap*>(at);
    if (!bitmap || !bitmap->image() || alpha < 1 || !drawableMatrix(m) || m.b != 0 || m.c != 0) return false;
    const PixelImage& image = *bitmap->image();
    // Upright with its edges on whole pixels: its rectangle then clips exactly as its fill covers.
    auto whole = [](double v) { return v == std::round(v); };
    if (!whole(m.tx) || !whole(m.ty) || !whole(m.tx + m.a * image.width) || !whole(m.ty + m.d * image.height))
        return false;
    cairo::Surface surface = cairo::wrapForReading(image);
    if (!surface) return false;
    if (!inAreas(ownPaintBounds(*at, m))) return true;
    cairo::Pattern picture(cairo_pattern_create_for_surface(surface.get()));
    cairo_matrix_t toPicture;
    cairo_matrix_init(&toPicture, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_matrix_invert(&toPicture);
    cairo_pattern_set_matrix(picture.get(), &toPicture);
    cairo_pattern_set_filter(picture.get(), pictureFilter(bitmap->smoothing()));
    cairo_pattern_set_extend(picture.get(), CAIRO_EXTEND_PAD);
    // The picture's own rectangle bounds it, as when it is drawn alone.
    cairo::setMatrix(cr_, m);
    cairo_rectangle(cr_, 0, 0, image.width, image.height);
    cairo_clip(cr_);
    // Both patterns are placed in device space.
    cairo_identity_matrix(cr_);
    Matrix shapeDevice;
    const Shape* sheet = image.opaque ? soleMaskShape(mask, shapeDevice) : nullptr;
    if (sheet) {
        // An opaque picture laid down part by part through one plain shape covers exactly as
        // through the shape's coverage, without the coverage's own picture.
        cairo_set_source(cr_, picture.get());
        const Rect placed{m.tx, m.ty, m.a * image.width, m.d * image.height};
        if (m.a == 1 && m.d == 1 && copyWhereCovered(image, placed, sheet->data(), shapeDevice)) return true;
        paintSourceThroughShape(cr_, sheet->data(), shapeDevice);
        return true;
    }
    cairo_pattern_t* coverage = maskPattern(mask);
    cairo_set_source(cr_, picture.get());
    cairo_mask(cr_, coverage);
    cairo_pattern_destroy(coverage);
    return true;
}

// The opaque picture at `placed` (one picture pixel a device pixel), the source already set,
// laid down through the plain shape: where the shape covers whole pixels they become the
// picture's own and are copied row by row, and only the rest of the clip is composited
// through the shape. false, having drawn nothing, when the target or the clip is not plain
// pixels.
bool TreePainter::copyWhereCovered(const PixelImage& image, const Rect& placed, const ShapeData& sheet,
                                   const Matrix& shapeDevice) {
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (ox != std::round(ox) || oy != std::round(oy)) return false;
    const Rect surfaceBounds{-ox, -oy, double(cairo_image_surface_get_width(target)),
                             double(cairo_image_surface_get_height(target))};
    // The clip (the picture's rectangle within the frame's areas) as device rectangles.
    std::vector<Rect> clip;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
    const bool rectangles = list && list->status == CAIRO_STATUS_SUCCESS;
    if (rectangles)
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const Rect a = Rect{r.x, r.y, r.width, r.height}.intersect(placed).intersect(surfaceBounds);
            if (!a.empty()) clip.push_back(a);
        }
    if (list) cairo_rectangle_list_destroy(list);
    if (!rectangles) return false;
    Rect reach;
    for (const Rect& a : clip) reach = reach.unite(a);
    const std::vector<Rect> covered = coveredStrips(sheet, shapeDevice, reach);
    if (covered.empty()) return false;
    for (const Rect& a : clip)
        if (a != pixelAligned(a)) return false;

    cairo_surface_flush(target);
    auto* pixels = cairo_image_surface_get_data(target);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(target));
    std::vector<Rect> rest;
    for (const Rect& a : clip) {
        // Each strip's covered part is copied; the rest of the area is composited.
        std::vector<Rect> left{a};
        for (const Rect& strip : covered) {
            const Rect c = a.intersect(strip);
            if (c.empty()) continue;
            const int px = int(c.x - placed.x), width = int(c.width);
            for (int y = int(c.y); y < int(c.bottom()); ++y)
                std::memcpy(pixels + std::size_t(y + int(oy)) * stride + std::size_t(int(c.x) + int(ox)) * 4,
                            image.row(y - int(placed.y)) + px, std::size_t(width) * 4);
            std::vector<Rect> next;
            for (const Rect& r : left) subtractRect(r, c, next);
            left = std::move(next);
        }
        rest.insert(rest.end(), left.begin(), left.end());
    }
    cairo_surface_mark_dirty(target);
    if (rest.empty()) return true;
    cairo_save(cr_);
    cairo_new_path(cr_);
    for (const Rect& r : rest) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
    paintSourceThroughShape(cr_, sheet, shapeDevice);
    cairo_restore(cr_);
    return true;
}

// A mask that is one shown shape (alone, or the one shown child of its containers), not
// itself masked, and its device transform; null for any other.
const Shape* TreePainter::soleMaskShape(const DisplayObject& mask, Matrix& device) const {
    if (mask.mask()) return nullptr;
    const DisplayObject* at = &mask;
    device = maskDevice(mask);
    while (auto* c = at->asContainer()) {
        const DisplayObject* only = nullptr;
        for (auto& child : c->children()) {
            if (!child->visible() || options_.masks->count(child.get())) continue;
            if (only) return nullptr;
            only = child.get();
        }
        if (!only || only->mask()) return nullptr;
        device = device * only->localMatrix();
        at = only;
    }
    auto* shape = dynamic_cast<const Shape*>(at);
    return shape && drawableMatrix(device) ? shape : nullptr;
}

cairo_filter_t TreePainter::pictureFilter(bool smoothing) const {
    if (!smoothing) return CAIRO_FILTER_NEAREST;
    return options_.quality == RenderQuality::High ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST;
}

cairo_pattern_t* TreePainter::maskPattern(const DisplayObject& mask) {
    cairo_identity_matrix(cr_);
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    masksInProgress_.push_back(&mask);
    // The mask's own coverage, without the hidden test above it (already made) and with
    // its own opacity ignored: a mask works by its shape.
    Matrix md = maskDevice(mask);
    auto inner = mask.mask();
    if (inner && !maskInProgress(inner.get())) coverMasked(mask, md);
    else coverContent(mask, md);
    masksInProgress_.pop_back();
    return cairo_pop_group(cr_);
}

void TreePainter::drawContent(const DisplayObject& object, const Matrix& device, double alpha) {
    if (auto* c = object.asContainer()) {
        int drawing = 0;
        for (auto& child : c->children()) drawing += draws(*child, 1) ? 1 : 0;
        if (drawing == 0) return;
        if (object.keptAsPicture() && alpha >= 1) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cairo_save(cr_);
            cairo_identity_matrix(cr_);
            cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
            cairo_restore(cr_);
            const bool laid = drawKept(object, device, alpha, Rect{x1, y1, x2 - x1, y2 - y1}, nullptr);
            if (laid) return;
        }
        if (alpha >= 1 || drawing == 1) {
            for (auto& child : c->children()) draw(*child, device * child->localMatrix(), alpha);
            return;
        }
        // Children that overlap must not show through each other: draw them opaque into a
        // group no larger than they are, then lay it down at the container's opacity.
        Rect area = subtreePaintBounds(object, device, *options_.masks);
        if (!inAreas(area)) return;
        cairo_save(cr_);
        clipToDevice(cr_, area);
        cairo_push_group(cr_);
        for (auto& child : c->children()) draw(*child, device * child->localMatrix(), 1);
        cairo_pop_group_to_source(cr_);
        cairo_identity_matrix(cr_);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
        return;
    }
    const Rect bounds = ownPaintBounds(object, device);
    if (!inAreas(bounds)) return;
    if (options_.areas.size() > 1 && dynamic_cast<const Shape*>(&object)) {
        // Cairo rasterises a shape over the whole extent of a clip of several rectangles;
        // clipped to one rectangle at a time, it fills only the rows of each.
        for (const Rect& area : options_.areas) {
            if (!area.intersects(bounds)) continue;
            cairo_save(cr_);
            clipToDevice(cr_, area);
            drawLeaf(object, device, alpha);
            cairo_restore(cr_);
        }
        return;
    }
    drawLeaf(object, device, alpha);
}

std::optional<KeptPictures::Placed> TreePainter::keptPicture(const DisplayObject& object, const Matrix& device,
                                                             const Rect& needed, const Rect& whole) {
    Options inner = options_;
    inner.areas.clear();
    inner.firstDrawn = nullptr;
    inner.stopAt = nullptr;
    inner.top = &object;
    inner.keptPictures = nullptr;  // one inside another is drawn plainly into it
    return options_.keptPictures->picture(
        object, device, needed, whole, int(options_.quality), [&](cairo_t* cr, const Matrix& at) {
            cairo_set_antialias(cr, cairo_get_antialias(cr_));
            // The picture's pixels are those of the device less the picture's place.
            inner.stageToDevice = Matrix::translation(at.tx - device.tx, at.ty - device.ty) * options_.stageToDevice;
            TreePainter painter(cr, inner);
            for (auto& child : object.asContainer()->children()) painter.draw(*child, at * child->localMatrix(), 1);
        });
}

std::vector<Rect> TreePainter::keptCover(const DisplayObject& object, const Matrix& device) {
    if (!options_.keptPictures || !object.asContainer() || !drawableMatrix(device)) return {};
    if (!draws(object, 1) || object.alpha() < 1 || !object.mask() || maskInProgress(object.mask().get())) return {};
    for (const DisplayObject* p = object.parent(); p; p = p->parent())
        if (!p->visible() || p->alpha() < 1 || p->mask()) return {};
    const DisplayObject& mask = *object.mask();
    Matrix shapeDevice;
    const Shape* sheet = soleMaskShape(mask, shapeDevice);
    const Matrix md = maskDevice(mask);
    if (!sheet || hiddenInTree(mask, options_.top) || !drawableMatrix(md)) return {};
    const Rect whole = subtreePaintBounds(object, device, *options_.masks);
    const Rect area = whole.intersect(subtreePaintBounds(mask, md, *options_.masks, true));
    const auto placed = keptPicture(object, device, area, whole);
    // Where the shape covers wholly and the picture is opaque, the picture replaces what is under it.
    if (!placed || placed->opaqueRect.empty()) return {};
    std::vector<Rect> out;
    for (const Rect& r : options_.keptPictures->wholeCover(sheet->data(), shapeDevice, cairo_get_antialias(cr_)))
        if (Rect in = r.intersect(placed->opaqueRect); !in.empty()) out.push_back(in);
    return out;
}

bool TreePainter::drawKept(const DisplayObject& object, const Matrix& device, double alpha, const Rect& needed,
                           const DisplayObject* mask) {
    if (!options_.keptPictures || alpha < 1 || !object.asContainer()) return false;
    const Rect whole = subtreePaintBounds(object, device, *options_.masks);
    if (!inAreas(whole.intersect(needed))) return true;
    const auto placed = keptPicture(object, device, needed, whole);
    if (!placed) return false;
    cairo::Surface surface = cairo::wrapForReading(*placed->picture);
    if (!surface) return false;
    cairo::Pattern picture(cairo_pattern_create_for_surface(surface.get()));
    cairo_matrix_t toPicture;
    cairo_matrix_init_translate(&toPicture, -placed->x, -placed->y);
    cairo_pattern_set_matrix(picture.get(), &toPicture);
    cairo_pattern_set_filter(picture.get(), CAIRO_FILTER_NEAREST);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo::deviceRectangle(cr_, placed->deviceRect());
    cairo_clip(cr_);
    cairo_set_source(cr_, picture.get());
    Matrix shapeDevice;
    const Shape* sheet = mask ? soleMaskShape(*mask, shapeDevice) : nullptr;
    // Laid down part after part through the shape, a picture is laid down through the
    // shape's coverage when it is opaque, and whatever it holds when the shape is one fill.
    if (sheet && !placed->opaque && !oneFill(sheet->data())) sheet = nullptr;
    if (!mask) {
        cairo_paint(cr_);
    } else if (sheet) {
        paintSourceThroughShape(cr_, sheet->data(), shapeDevice);
    } else {
        cairo_pattern_t* coverage = maskPattern(*mask);
        cairo_set_source(cr_, picture.get());
        cairo_mask(cr_, coverage);
        cairo_pattern_destroy(coverage);
    }
    cairo_restore(cr_);
    return true;
}

void TreePainter::drawLeaf(const DisplayObject& object, const Matrix& device, double alpha) {
    if (auto* shape = dynamic_cast<const Shape*>(&object)) {
        if (!options_.shapePictures || !options_.shapePictures->draw(cr_, shape->data(), device, alpha))
            paintShape(cr_, shape->data(), device, alpha);
    } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
        if (bitmap->image()) drawPicture(*bitmap->image(), device, bitmap->smoothing(), alpha);
    } else if (auto* video = dynamic_cast<const VideoSurface*>(&object)) {
        const auto& pic = video->picture();
        if (!pic || pic->width <= 0 || pic->height <= 0) return;
        Matrix fit = device * Matrix::scaling(video->boxWidth() / pic->width, video->boxHeight() / pic->height);
        if (drawableMatrix(fit)) drawPicture(*pic, fit, video->smoothing(), alpha);
    } else if (auto* text = dynamic_cast<const TextBox*>(&object)) {
        cairo_save(cr_);
        cairo::setMatrix(cr_, device);
        cairo_rectangle(cr_, 0, 0, text->boxWidth(), text->boxHeight());
        cairo_clip(cr_);
        if (alpha < 1) cairo_push_group(cr_);
        drawTextBox(cr_, *text);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, alpha);
        }
        cairo_restore(cr_);
    }
}

void TreePainter::drawPicture(const PixelImage& image, const Matrix& device, bool smoothing, double alpha) {
    cairo::Surface surface = cairo::wrapForReading(image);
    if (!surface) return;
    cairo_save(cr_);
    cairo::setMatrix(cr_, device);
    cairo_set_source_surface(cr_, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), pictureFilter(smoothing));
    // Edge pixels reach the picture's edge instead of fading out into nothing; the
    // rectangle below keeps the drawing to the picture.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, image.width, image.height);
    if (alpha >= 1) {
        cairo_fill(cr_);
    } else {
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);  // drops the source, which points into the picture's memory
}

void TreePainter::drawCoverage(const DisplayObject& object, const Matrix& device) {
    // Within a mask, opacity does not count; hidden parts and other masks still do not draw.
    if (!object.visible() || !drawableMatrix(device)) return;
    if (&object != options_.top && options_.masks->count(&object)) return;
    auto mask = object.mask();
    if (mask && !maskInProgress(mask.get())) coverMasked(object, device);
    else coverContent(object, device);
}

void TreePainter::coverMasked(const DisplayObject& object, const Matrix& device) {
    const DisplayObject& mask = *object.mask();
    Matrix md = maskDevice(mask);
    if (hiddenInTree(mask, options_.top) || !drawableMatrix(md)) return;
    cairo_identity_matrix(cr_);
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    coverContent(object, device);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    cairo_pattern_t* coverage = maskPattern(mask);
    cairo_save(cr_);
    cairo_set_source(cr_, content);
    cairo_mask(cr_, coverage);
    cairo_restore(cr_);
    cairo_pattern_destroy(coverage);
    cairo_pattern_destroy(content);
}

void TreePainter::coverContent(const DisplayObject& object, const Matrix& device) {
    if (auto* c = object.asContainer()) {
        for (auto& child : c->children()) drawCoverage(*child, device * child->localMatrix());
        return;
    }
    if (!inAreas(ownPaintBounds(object, device))) return;
    if (auto* shape = dynamic_cast<const Shape*>(&object)) {
        paintShapeCoverage(cr_, shape->data(), device);
    } else if (auto* text = dynamic_cast<const TextBox*>(&object)) {
        cairo_save(cr_);
        cairo::setMatrix(cr_, device);
        cairo_rectangle(cr_, 0, 0, text->boxWidth(), text->boxHeight());
        cairo_clip(cr_);
        drawTextBox(cr_, *text);
        cairo_restore(cr_);
    } else {
        // Pictures mask by their rectangle, as their hit test does.
        Rect r = object.contentBounds();
        if (r.empty()) return;
        cairo_save(cr_);
        cairo::setMatrix(cr_, device);
        cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
}

}  // namespace rt
