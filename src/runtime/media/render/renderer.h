#pragma once
// Draws the display tree with Cairo into premultiplied ARGB pictures: the stage every frame,
// snapshots of any object with its subtree, and the 1 x 1 reduction of a picture that camera
// sampling uses. Vector art is drawn at the display's own resolution.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/pixel_image.h"
#include "runtime/media/render/damage_tracker.h"

namespace rt {

class DisplayObject;
class Stage;

enum class RenderQuality { High, Medium };

struct PictureSize {
    int width = 0, height = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage's tree and then its overlay layer into `target`, which is resized to
    // the stage's size times the stage scale (rounded) when it differs. With incremental
    // drawing on, only the areas that changed since the last call are drawn again, and
    // nothing under an opaque picture that covers them. Over an opaque background the
    // picture is marked opaque.
    void renderStage(Stage& stage, PixelImage& target);

    // Draws `object` and its subtree into a new picture of width x height, `transform`
    // taking the object's own coordinates to the picture's. The object's own visibility
    // and opacity apply; its position in the tree does not.
    std::shared_ptr<PixelImage> snapshot(const DisplayObject& object, const Matrix& transform, int width, int height);

    // Draws the stage's tree and overlay whole, over the background, at stage scale 1 into
    // `into` (resized to the stage's size when it differs, its memory kept when it fits).
    // Leaves incremental drawing as it was.
    void drawStageInto(Stage& stage, PixelImage& into);
    // The same, and remembers what was drawn: a later frame that would be drawn whole, whose
    // objects draw the same (new objects of the same drawings, as a page entered anew), starts
    // from a copy of the picture and draws only where they differ. The caller keeps the
    // picture as drawn while it holds it; the renderer holds it weakly, until such a frame
    // or the next call.
    void drawStageInto(Stage& stage, const std::shared_ptr<PixelImage>& into);

    // drawStageInto() in parts, for a picture drawn over several frames (a page turn's
    // destination, whose page stands on the stage only for the moment it is entered). What
    // the stage would draw now, in drawing order with each object's device area:
    std::vector<DamageTracker::Drawn> surveyStage(Stage& stage) const;
    // The stage drawn over the background within `areas` of `into` only, the rest left as it
    // is; `into` first takes the stage's size (its pixels undefined where it had to change).
    void drawStagePart(Stage& stage, PixelImage& into, const std::vector<Rect>& areas);
    // The same for trees that have left the stage, as they stood on it: each with its device
    // transform then, and `placing`, the device transform of the container they stood in
    // (which places their masks). Nothing else on the stage may have drawn within `areas`.
    void drawTreesPart(const std::vector<DamageTracker::Top>& trees, const Matrix& placing, PixelImage& into,
                       const std::vector<Rect>& areas);
    // Remembers a picture drawn in parts, once it is whole, as drawStageInto() with a
    // shared_ptr does, with the survey taken while the stage stood as drawn.
    void rememberStageDrawing(const std::shared_ptr<PixelImage>& picture, std::vector<DamageTracker::Drawn> objects);

    // Copies the picture the last renderStage() drew into `into` (its memory kept when it
    // fits): what the display shows now. false when nothing has been drawn. The picture given
    // to that renderStage() must still exist, as a host's frame does for its renderer's life.
    bool copyLastFrame(PixelImage& into) const;
    // The size of the last renderStage() picture; 0 x 0 before the first.
    PictureSize lastFrameSize() const;

    // The average colour of a picture, as a picture of 1 x 1.
    static std::shared_ptr<PixelImage> reduceToOnePixel(const PixelImage& image);

    // High: the finest antialiasing, and smoothed pictures filtered well. Medium: faster
    // antialiasing, and smoothed pictures filtered fast.
    void setQuality(RenderQuality q);
    RenderQuality quality() const;
    // Incremental drawing: only what changed since the last renderStage() into the same
    // picture is drawn again (docs/rendering.md). Off, every frame is drawn whole.
    void setIncremental(bool on);
    bool incremental() const;
    // Pictures of costly shapes kept between frames (docs/rendering.md). On unless set off;
    // laid down, a shape may differ from its drawing by a step of a channel.
    void setShapePictures(bool on);
    bool shapePictures() const;
    // A picture of the still back of the stage kept between frames (docs/rendering.md). On
    // unless set; only with incremental drawing.
    void setBackdrop(bool on);
    bool backdrop() const;
    // Pictures of objects that asked to be kept as one (DisplayObject::setKeptAsPicture;
    // docs/rendering.md). On unless set; off, such objects are drawn plainly, still on whole
    // pixels.
    void setKeptPictures(bool on);
    bool keptPictures() const;
    // What the stage shows where nothing is drawn: premultiplied 0xAARRGGBB, opaque white
    // unless set. Snapshots start transparent whatever this is.
    void setBackground(std::uint32_t argb);
    std::uint32_t background() const;
    // Picture pixels per stage pixel in renderStage(), 1 unless set: a window larger or
    // smaller than the stage gets the tree drawn at its own resolution, so vector art and
    // text stay sharp. Values that are not finite and above 0 count as 1.
    void setStageScale(double scale);
    double stageScale() const;
    // The size of renderStage()'s picture for a stage of width x height at `scale`.
    static PictureSize stagePictureSize(int width, int height, double scale);

    // What the last renderStage() drew, for benchmarks and tests.
    struct Stats {
        std::int64_t pixelsDrawn = 0;
        bool full = true;
        // When not full: the device rectangles drawn again (none: nothing changed on screen).
        std::vector<Rect> areas;
        // Drawing began at an opaque picture that hides all it drew (nothing under it painted).
        bool fromOpaquePicture = false;
        // Large shapes laid down from their kept pictures, and those drawn into new ones.
        int shapePicturesReused = 0, shapePicturesMade = 0;
        // The still back of the stage was copied from its kept picture; that picture was made
        // in this frame.
        bool fromBackdrop = false, backdropMade = false;
        // The frame began as a copy of the picture drawStageInto() last drew.
        bool fromStageDrawing = false;
        // Objects kept as pictures laid down from them, and pictures of them made.
        int keptPicturesReused = 0, keptPicturesMade = 0;
        // Pixels drawn starting with an object kept as a picture that hides all under them.
        std::int64_t keptCoverPixels = 0;
    };
    Stats lastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
