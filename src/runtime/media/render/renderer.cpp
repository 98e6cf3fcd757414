/*
 * Turns the stage's root and overlay trees into pixels by wrapping a picture in a Cairo surface,
 * painting the background and running a TreePainter over each tree. renderStage() first asks the
 * damage tracker what differs from the last frame, then looks for pixels it can copy (a remembered
 * stage drawing, the backdrop) and paints the rest inside a clip. The other drawing calls leave
 * the tracker and the last-frame record alone, but share the quality, background and shape
 * pictures held in Impl. drawStageInto() with a shared_ptr and rememberStageDrawing() supply the
 * picture a later renderStage() may start from.
 */
#include "runtime/media/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/stage.h"
#include "runtime/media/render/backdrop.h"
#include "runtime/media/render/cairo_util.h"
#include "runtime/media/render/damage_tracker.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/render/kept_cover.h"
#include "runtime/media/render/kept_pictures.h"
#include "runtime/media/render/pixel_copy.h"
#include "runtime/media/render/shape_pictures.h"
#include "runtime/media/render/stage_drawing.h"
#include "runtime/media/render/tree_painter.h"

namespace rt {

// State that lives between frames: the settings, the pictures kept for reuse, and a record of the
// last frame that renderStage() compares with the present one to decide whether the target still
// holds pixels it can build on.
struct Renderer::Impl {
    RenderQuality quality = RenderQuality::High;
    bool incremental = true;
    std::uint32_t background = 0xffffffff;
    double stageScale = 1;
    DamageTracker tracker;
    ShapePictures shapePictures;
    bool keepShapePictures = true;
    Backdrop backdrop;
    bool keepBackdrop = true;
    KeptPictures keptPictures;
    bool keepKeptPictures = true;
    StageDrawing stageDrawing;
    Stats stats;
    // What the last frame was drawn with: a change of any of them needs a full frame.
    const std::uint8_t* lastData = nullptr;
    // Not owned. copyLastFrame() reads through it, so the target has to outlive that call;
    // renderStage() compares lastData instead, which also notices pixels moved to other memory.
    const PixelImage* lastTarget = nullptr;
    int lastWidth = 0, lastHeight = 0;
    RenderQuality lastQuality = RenderQuality::High;
    std::uint32_t lastBackground = 0;
    double lastStageScale = 1;
    // Set by the first renderStage() of a stage with an area; until then the last* fields describe
    // no frame.
    bool drawnOnce = false;

    void prepare(cairo_t* cr) const {
        cairo_set_antialias(cr, quality == RenderQuality::High ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_FAST);
    }
    // The background and the stage's objects before `stopAt` (all when none), whole.
    // The trees over the background within `areas` of `into` (of the stage's size) only.
    void drawPart(const std::vector<DamageTracker::Top>& tops, const MaskSet& masks, const Matrix& stageToDevice,
                  PixelImage& into, const std::vector<Rect>& areas);
    void drawBackdrop(const MaskSet& masks, const Matrix& stageToDevice, const std::vector<DamageTracker::Top>& tops,
                      PixelImage& into, const DisplayObject* stopAt);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::setQuality(RenderQuality q) { impl_->quality = q; }
RenderQuality Renderer::quality() const { return impl_->quality; }
// The backdrop is used only in incremental frames, so it is dropped at once; the tracker forgets
// its objects at the next renderStage().
void Renderer::setIncremental(bool on) {
    impl_->incremental = on;
    if (!on) impl_->backdrop.forget();
}
bool Renderer::incremental() const { return impl_->incremental; }
void Renderer::setBackground(std::uint32_t argb) { impl_->background = argb; }
std::uint32_t Renderer::background() const { return impl_->background; }
void Renderer::setShapePictures(bool on) {
    impl_->keepShapePictures = on;
    if (!on) impl_->shapePictures.clear();
}
bool Renderer::shapePictures() const { return impl_->keepShapePictures; }
void Renderer::setBackdrop(bool on) {
    impl_->keepBackdrop = on;
    if (!on) impl_->backdrop.forget();
}
bool Renderer::backdrop() const { return impl_->keepBackdrop; }
void Renderer::setKeptPictures(bool on) {
    impl_->keepKeptPictures = on;
    if (!on) impl_->keptPictures.clear();
}
bool Renderer::keptPictures() const { return impl_->keepKeptPictures; }
// NaN, infinity, zero and negative values become 1, so the sizes and matrices built from the scale
// need no check of their own.
void Renderer::setStageScale(double scale) { impl_->stageScale = std::isfinite(scale) && scale > 0 ? scale : 1; }
double Renderer::stageScale() const { return impl_->stageScale; }
Renderer::Stats Renderer::lastStats() const { return impl_->stats; }

namespace {

// Whether the picture can be drawn into as it is. A stride wider than the row is accepted, but it
// must be a multiple of 4 so that rows can be read as 32-bit pixels: 10 x 5 with a stride of 48
// fits if it has at least 240 bytes.
bool fits(const PixelImage& target, int w, int h) {
    return target.width == w && target.height == h && target.stride >= w * 4 && target.stride % 4 == 0 &&
           target.data.size() >= static_cast<std::size_t>(target.stride) * static_cast<std::size_t>(h);
}

// Gives the picture w x h, reusing its memory when it is large enough. true when it had to
// change (its pixels are then undefined).
bool shape(PixelImage& picture, int w, int h) {
    // A picture that fits keeps its own stride, which may be wider than w * 4, so callers must
    // step by stride and not by width.
    if (fits(picture, w, h)) return false;
    picture.width = w;
    picture.height = h;
    picture.stride = w * 4;
    picture.opaque = false;
    picture.data.resize(static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(h));
    return true;
}

// The SOURCE operator replaces what is there instead of blending over it, so a translucent
// background also wipes the old pixels within the clip. For 0x80400000 alpha is 128/255, red
// becomes 64/128 = 0.5, and Cairo's multiplication brings it back to 64. Alpha 0 gives channels of
// 0 rather than a division by zero, and a channel above its alpha is capped at 1.
void paintBackground(cairo_t* cr, std::uint32_t argb) {
    double a = ((argb >> 24) & 0xff) / 255.0;
    // Premultiplied channels back to straight ones for Cairo, which multiplies again.
    auto channel = [&](int shift) { return a > 0 ? std::min(1.0, ((argb >> shift) & 0xff) / 255.0 / a) : 0.0; };
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), a);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

// Paints with a context of its own and no clip, so the picture is whole whatever areas the present
// frame draws. The kept pictures of objects are not handed to this painter.
void Renderer::Impl::drawBackdrop(const MaskSet& masks, const Matrix& stageToDevice,
                                  const std::vector<DamageTracker::Top>& tops, PixelImage& into,
                                  const DisplayObject* stopAt) {
    cairo::Surface surface = cairo::wrap(into);
    if (!surface) return;
    cairo::Context cr(cairo_create(surface.get()));
    prepare(cr.get());
    paintBackground(cr.get(), background);
    TreePainter::Options options{
        quality, &masks, stageToDevice, nullptr, {}, nullptr, keepShapePictures ? &shapePictures : nullptr};
    // Null lets the painter run through all the trees, which is what is wanted when the backdrop
    // takes in every drawn object.
    options.stopAt = stopAt;
    TreePainter painter(cr.get(), std::move(options));
    for (auto& [top, device] : tops) painter.draw(*top, device);
    // The context goes first, then the flush makes Cairo finish writing, because the pixels are
    // read directly from memory afterwards.
    cr.reset();
    cairo_surface_flush(surface.get());
}

// 800 x 600 at 1.25 gives 1000 x 750. A side of 3 at 0.1 rounds to 0 and is raised to 1, while a
// side of 0 or less stays 0.
PictureSize Renderer::stagePictureSize(int width, int height, double scale) {
    auto side = [scale](int n) {
        if (n <= 0) return 0;
        // A stage that shows anything shows at least a pixel.
        return static_cast<int>(std::max(1L, std::lround(n * scale)));
    };
    return {side(width), side(height)};
}

// Works in stages whose order matters: fit the target, find the damage, try to replace a whole
// frame by a copy and its differences, take out the areas that kept objects cover, lay down the
// backdrop, and paint what is left. Each stage may shrink damage.areas or move the starting object
// for the next one.
void Renderer::renderStage(Stage& stage, PixelImage& target) {
    Impl& d = *impl_;
    const PictureSize size = stagePictureSize(stage.width(), stage.height(), d.stageScale);
    const int w = size.width, h = size.height;
    // Forces a whole frame. The address of the data would not tell by itself, since resized memory
    // can stay where it was.
    bool remade = false;
    if (!fits(target, w, h)) {
        remade = true;
        target.width = w;
        target.height = h;
        target.stride = w * 4;
        target.opaque = false;
        clearedPixels(target.data, static_cast<std::size_t>(target.stride) * static_cast<std::size_t>(h));
    }
    // Reset ahead of the early returns, so a frame that draws nothing does not report the numbers
    // of the one before.
    d.stats = {};
    d.shapePictures.takeCounts();  // counts of this frame only
    d.shapePictures.nextDrawing();
    d.keptPictures.takeCounts();
    d.keptPictures.nextDrawing();
    if (w == 0 || h == 0) return;

    // Masks of both trees are gathered before any drawing, as the tracker and all the painters of
    // this frame work from the same set.
    MaskSet masks;
    collectMasks(*stage.root(), masks);
    collectMasks(*stage.overlay(), masks);
    const Matrix stageToDevice = Matrix::scaling(d.stageScale, d.stageScale);
    // The order is the drawing order: the overlay comes second and so lies over the root. The
    // stage scale is applied outside each tree's own matrix.
    std::vector<DamageTracker::Top> tops{{stage.root().get(), stageToDevice * stage.root()->localMatrix()},
                                         {stage.overlay().get(), stageToDevice * stage.overlay()->localMatrix()}};

    // Drawing only what changed needs the last frame in the picture.
    bool full = !d.incremental || !d.drawnOnce || remade || d.lastData != target.data.data() || d.lastWidth != w ||
                d.lastHeight != h || d.lastQuality != d.quality || d.lastBackground != d.background ||
                d.lastStageScale != d.stageScale;
    DamageTracker::Damage damage;
    // The tracker runs even when the frame must be whole, because its list of drawn objects is
    // needed below to match the stage drawing and the backdrop.
    if (d.incremental) {
        damage = d.tracker.update(tops, masks, stageToDevice, w, h, full);
    } else {
        d.tracker.forget();
    }
    // Recorded for the next call's comparison. This comes after `full` is worked out, which needs
    // the old values.
    d.drawnOnce = true;
    d.lastTarget = &target;
    d.lastData = target.data.data();
    d.lastWidth = w;
    d.lastHeight = h;
    d.lastQuality = d.quality;
    d.lastBackground = d.background;
    d.lastStageScale = d.stageScale;

    const RenderSetting setting{w, h, d.quality, d.background, d.stageScale};
    const bool opaqueBackground = (d.background >> 24) == 0xff;
    // A whole frame of what the stage was last drawn into a kept picture as: its copy, and
    // only what differs drawn.
    bool fromStageDrawing = false;
    // Only a whole frame can gain from starting with a copy. With an occluder one opaque picture
    // already hides all that is drawn, so the copy would be wasted.
    if (damage.full && d.incremental && !damage.occluder) {
        std::vector<Rect> differing;
        if (auto picture = d.stageDrawing.match(d.tracker.drawn(), setting, differing)) {
            // Merged before they are added up, so the share is measured on the rectangles that
            // would really be drawn.
            std::vector<Rect> areas = DamageTracker::merge(std::move(differing), DamageTracker::kMaxAreas);
            double drawn = 0;
            for (auto& r : areas) drawn += r.width * r.height;
            // When the differences cover too much of the frame, the copy is not worth making and
            // the frame stays whole.
            if (drawn <= DamageTracker::kFullShare * double(w) * double(h)) {
                // An empty list means the whole picture to copyPixels(). From here the frame is
                // treated like any partial one, with the differences as its damage.
                copyPixels(*picture, target, {});
                damage.full = false;
                damage.areas = std::move(areas);
                fromStageDrawing = true;
                // The copy is used once; later frames build on the target itself.
                d.stageDrawing.forget();
            }
        }
    }

    // A frame whose differences came out empty may still have replaced every pixel by the copy,
    // and copyPixels() does not carry the opaque mark over, so it is set here before leaving.
    if (!damage.full && damage.areas.empty()) {
        d.stats.full = false;  // nothing changed on screen
        if (fromStageDrawing) {
            d.stats.fromStageDrawing = true;
            target.opaque = opaqueBackground;
        }
        return;
    }
    TreePainter::Options options{
        d.quality, &masks, stageToDevice, nullptr, {}, nullptr, d.keepShapePictures ? &d.shapePictures : nullptr};
    // Only renderStage() gives its painter the pictures of kept objects; snapshots, stage drawings
    // and the backdrop are painted without them.
    options.keptPictures = d.keepKeptPictures ? &d.keptPictures : nullptr;
    // The areas an object kept as a picture hides all under are drawn apart, from it on.
    const KeptCover keptCover = damage.full ? KeptCover{} : takeKeptCover(damage.areas, tops, options);
    // Where drawing starts: after the still back of the stage when its kept picture is
    // laid down, or at an opaque picture that hides all that is drawn.
    const DisplayObject* startAt = damage.occluder;
    bool fromBackdrop = false, everythingInBackdrop = false;
    // Decides how many objects at the back come from the kept picture. `count` is how many it can
    // supply now and `worth` how many it should hold; it is made again only when that would add
    // some.
    if (d.incremental && d.keepBackdrop && !damage.occluder) {
        const auto& drawn = d.tracker.drawn();
        double drawnPixels = damage.full ? double(w) * double(h) : 0;
        for (auto& r : damage.areas) drawnPixels += r.width * r.height;
        std::size_t count = d.backdrop.usableFor(drawn, setting);
        if (const std::size_t worth = d.backdrop.worthMaking(drawn, drawnPixels, setting, count); worth > count) {
            // `worth` is the index of the first object left out. When it equals the size of the
            // list there is no such object, and null stands for no stop.
            d.drawBackdrop(masks, stageToDevice, tops, d.backdrop.make(drawn, worth, setting),
                           worth < drawn.size() ? drawn[worth].object : nullptr);
            count = worth;
            d.stats.backdropMade = true;
        }
        // The areas can be empty here if the kept cover took them all; an empty list given to
        // copyInto() would then stand for the whole picture.
        if (count > 0 && (damage.full || !damage.areas.empty())) {
            d.backdrop.copyInto(target, damage.full ? std::vector<Rect>{} : damage.areas);
            fromBackdrop = true;
            // With 10 drawn objects and a count of 6, painting starts at drawn[6]. With a count of
            // 10 there is no drawn[10] to start at, and the painter is skipped instead.
            everythingInBackdrop = count == drawn.size();
            if (!everythingInBackdrop) startAt = drawn[count].object;
        }
    }

    cairo::Surface surface = cairo::wrap(target);
    if (!surface) return;
    cairo::Context cr(cairo_create(surface.get()));
    d.prepare(cr.get());
    // The clip keeps the rest of the target as the last frame or the copied stage drawing left it.
    if (!damage.full) {
        for (auto& r : damage.areas) cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        cairo_clip(cr.get());
    }
    // Under an opaque picture that covers all that is drawn, nothing needs painting.
    if (!damage.occluder && !fromBackdrop) paintBackground(cr.get(), d.background);
    // The painter's own list of areas follows the same convention, empty for a whole frame, so a
    // partial frame with no areas left must not reach it.
    if (!everythingInBackdrop && (damage.full || !damage.areas.empty())) {
        TreePainter::Options main = options;
        main.areas = damage.full ? std::vector<Rect>{} : damage.areas;
        main.firstDrawn = startAt;
        TreePainter painter(cr.get(), std::move(main));
        for (auto& [top, device] : tops) painter.draw(*top, device);
    }
    drawKeptCover(cr.get(), keptCover, tops, options);
    // Read after the last painter has run, so the backdrop, the main drawing and the kept cover
    // are all counted.
    const KeptPictures::Counts kept = d.keptPictures.takeCounts();
    d.stats.keptPicturesReused = kept.reused;
    d.stats.keptPicturesMade = kept.made;
    const ShapePictures::Counts pictures = d.shapePictures.takeCounts();
    d.stats.shapePicturesReused = pictures.reused;
    d.stats.shapePicturesMade = pictures.made;
    cr.reset();
    cairo_surface_flush(surface.get());
    target.opaque = opaqueBackground;

    d.stats.full = damage.full;
    d.stats.fromStageDrawing = fromStageDrawing;
    d.stats.fromOpaquePicture = damage.occluder != nullptr;
    d.stats.fromBackdrop = fromBackdrop;
    // The kept cover's areas were taken out of damage.areas, so they are put back for the report.
    // A remaining area of 100 x 50 and a cover of 200 x 100 give keptCoverPixels 20000 and
    // pixelsDrawn 25000.
    if (damage.full) {
        d.stats.pixelsDrawn = std::int64_t(w) * h;
    } else {
        for (auto& r : keptCover.areas) d.stats.keptCoverPixels += std::int64_t(r.width) * std::int64_t(r.height);
        damage.areas.insert(damage.areas.end(), keptCover.areas.begin(), keptCover.areas.end());
        for (auto& r : damage.areas) d.stats.pixelsDrawn += std::int64_t(r.width) * std::int64_t(r.height);
        d.stats.areas = std::move(damage.areas);
    }
}

// When the transform cannot be drawn with, or the picture cannot be wrapped, it is returned as it
// was made, with nothing painted.
std::shared_ptr<PixelImage> Renderer::snapshot(const DisplayObject& object, const Matrix& transform, int width,
                                               int height) {
    auto image = PixelImage::make(width, height);
    cairo::Surface surface = cairo::wrap(*image);
    if (!surface || !drawableMatrix(transform)) return image;
    MaskSet masks;
    collectMasks(object, masks);
    // Masks keep their place relative to the object, wherever they sit in the tree.
    Matrix global = object.globalMatrix();
    // Undoes the object's place on the stage before applying `transform`. With the object at (100,
    // 40) and an identity transform, a mask point at (110, 45) on the stage lands at (10, 5). A
    // global matrix that is not drawable is not inverted, and `transform` stands in alone.
    Matrix stageToDevice = drawableMatrix(global) ? transform * global.inverted() : transform;
    cairo::Context cr(cairo_create(surface.get()));
    impl_->prepare(cr.get());
    impl_->shapePictures.nextDrawing();
    TreePainter painter(cr.get(), {impl_->quality,
                                   &masks,
                                   stageToDevice,
                                   &object,
                                   {},
                                   nullptr,
                                   impl_->keepShapePictures ? &impl_->shapePictures : nullptr});
    painter.draw(object, transform);
    cr.reset();
    cairo_surface_flush(surface.get());
    return image;
}

// Neither the tracker nor any last* field is touched, so the next renderStage() still compares
// with its own last frame. Whether the picture had to change shape does not matter, as the
// background is painted over all of it.
void Renderer::drawStageInto(Stage& stage, PixelImage& into) {
    shape(into, std::max(0, stage.width()), std::max(0, stage.height()));
    // Stays false if the surface cannot be made; the mark is set only after the background has
    // been laid.
    into.opaque = false;
    cairo::Surface surface = cairo::wrap(into);
    if (!surface) return;
    MaskSet masks;
    collectMasks(*stage.root(), masks);
    collectMasks(*stage.overlay(), masks);
    cairo::Context cr(cairo_create(surface.get()));
    impl_->prepare(cr.get());
    paintBackground(cr.get(), impl_->background);
    impl_->shapePictures.nextDrawing();
    TreePainter painter(cr.get(), {impl_->quality,
                                   &masks,
                                   Matrix{},
                                   nullptr,
                                   {},
                                   nullptr,
                                   impl_->keepShapePictures ? &impl_->shapePictures : nullptr});
    painter.draw(*stage.root(), stage.root()->localMatrix());
    painter.draw(*stage.overlay(), stage.overlay()->localMatrix());
    cr.reset();
    cairo_surface_flush(surface.get());
    into.opaque = (impl_->background >> 24) == 0xff;
}

// The survey is taken right after drawing, from the same matrices, so the remembered list
// describes what the picture shows; the stage must not change in between. The setting is recorded
// with stage scale 1, the scale drawn at. A null picture is ignored and leaves what was remembered
// before.
void Renderer::drawStageInto(Stage& stage, const std::shared_ptr<PixelImage>& into) {
    if (!into) return;
    drawStageInto(stage, *into);
    MaskSet masks;
    collectMasks(*stage.root(), masks);
    collectMasks(*stage.overlay(), masks);
    const std::vector<DamageTracker::Top> tops{{stage.root().get(), stage.root()->localMatrix()},
                                               {stage.overlay().get(), stage.overlay()->localMatrix()}};
    impl_->stageDrawing.remember(into, DamageTracker::survey(tops, masks, Matrix{}, into->width, into->height),
                                 {into->width, into->height, impl_->quality, impl_->background, 1});
}

// Shared by drawStagePart() and drawTreesPart(). An empty list draws nothing here, unlike
// copyPixels(), where it means the whole picture.
void Renderer::Impl::drawPart(const std::vector<DamageTracker::Top>& tops, const MaskSet& masks,
                              const Matrix& stageToDevice, PixelImage& into, const std::vector<Rect>& areas) {
    if (areas.empty()) return;
    cairo::Surface surface = cairo::wrap(into);
    if (!surface) return;
    cairo::Context cr(cairo_create(surface.get()));
    prepare(cr.get());
    // The rectangles form one clip. Inside it the background replaces earlier pixels, so an area
    // can be drawn again without its old content showing through.
    for (const Rect& r : areas) cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
    cairo_clip(cr.get());
    paintBackground(cr.get(), background);
    shapePictures.nextDrawing();
    TreePainter painter(cr.get(), {quality, &masks, stageToDevice, nullptr, areas, nullptr,
                                   keepShapePictures ? &shapePictures : nullptr});
    for (auto& [top, device] : tops) painter.draw(*top, device);
    cr.reset();
    cairo_surface_flush(surface.get());
    into.opaque = (background >> 24) == 0xff;
}

// Uses the same matrices and the same size as drawStagePart(), so the result fits a picture drawn
// in those parts and can be passed to rememberStageDrawing().
std::vector<DamageTracker::Drawn> Renderer::surveyStage(Stage& stage) const {
    MaskSet masks;
    collectMasks(*stage.root(), masks);
    collectMasks(*stage.overlay(), masks);
    const std::vector<DamageTracker::Top> tops{{stage.root().get(), stage.root()->localMatrix()},
                                               {stage.overlay().get(), stage.overlay()->localMatrix()}};
    return DamageTracker::survey(tops, masks, Matrix{}, std::max(0, stage.width()), std::max(0, stage.height()));
}

void Renderer::drawStagePart(Stage& stage, PixelImage& into, const std::vector<Rect>& areas) {
    shape(into, std::max(0, stage.width()), std::max(0, stage.height()));
    MaskSet masks;
    collectMasks(*stage.root(), masks);
    collectMasks(*stage.overlay(), masks);
    impl_->drawPart(
        {{stage.root().get(), stage.root()->localMatrix()}, {stage.overlay().get(), stage.overlay()->localMatrix()}},
        masks, Matrix{}, into, areas);
}

// `into` is not resized here, so it must already have its size, for instance from drawStagePart().
// Masks are gathered from the given trees alone.
void Renderer::drawTreesPart(const std::vector<DamageTracker::Top>& trees, const Matrix& placing, PixelImage& into,
                             const std::vector<Rect>& areas) {
    MaskSet masks;
    for (auto& [tree, device] : trees) collectMasks(*tree, masks);
    impl_->drawPart(trees, masks, placing, into, areas);
}

// The quality and background are read at this moment, not when the parts were drawn, so neither
// may change from the first part until this call.
void Renderer::rememberStageDrawing(const std::shared_ptr<PixelImage>& picture,
                                    std::vector<DamageTracker::Drawn> objects) {
    if (!picture) return;
    impl_->stageDrawing.remember(picture, std::move(objects),
                                 {picture->width, picture->height, impl_->quality, impl_->background, 1});
}

bool Renderer::copyLastFrame(PixelImage& into) const {
    const Impl& d = *impl_;
    if (!d.drawnOnce || !d.lastTarget || d.lastWidth <= 0 || d.lastHeight <= 0) return false;
    const PixelImage& last = *d.lastTarget;
    // The host may have resized the target since that frame; then it no longer holds what was
    // drawn, and nothing is copied.
    if (!fits(last, d.lastWidth, d.lastHeight)) return false;
    shape(into, last.width, last.height);
    const std::size_t row = static_cast<std::size_t>(last.width) * 4;
    // Equal strides allow one block copy, padding included. Otherwise only the pixels of each row
    // are copied: at width 10, from a stride of 48 to one of 40, that is 40 bytes a row.
    if (into.stride == last.stride) {
        std::copy_n(last.data.data(), static_cast<std::size_t>(last.stride) * static_cast<std::size_t>(last.height),
                    into.data.data());
    } else {
        for (int y = 0; y < last.height; ++y)
            std::copy_n(last.data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(last.stride), row,
                        into.data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(into.stride));
    }
    into.opaque = last.opaque;
    return true;
}

// Taken from the recorded numbers and not from the target, so it works even after the target is
// gone.
PictureSize Renderer::lastFrameSize() const {
    if (!impl_->drawnOnce) return {};
    return {impl_->lastWidth, impl_->lastHeight};
}

// An empty picture, or one with less data than its stride and height call for, yields the new 1 x
// 1 picture as it was made.
std::shared_ptr<PixelImage> Renderer::reduceToOnePixel(const PixelImage& image) {
    auto out = PixelImage::make(1, 1);
    const std::int64_t count = std::int64_t(std::max(0, image.width)) * std::max(0, image.height);
    if (count == 0 ||
        image.data.size() < static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height))
        return out;
    // Premultiplied channels average correctly as they are.
    std::uint64_t sum[4] = {0, 0, 0, 0};
    // The sums are 64 bits wide because a channel of 255 would overflow 32 bits after about 16.8
    // million pixels.
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t p = row[x];
            for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
        }
    }
    std::uint32_t avg = 0;
    // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. An
    // average cannot pass 255, so no channel spills into the next one.
    for (int c = 0; c < 4; ++c) avg |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (8 * c);
    out->row(0)[0] = avg;
    return out;
}

}  // namespace rt
