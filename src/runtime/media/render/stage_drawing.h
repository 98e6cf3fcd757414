#pragma once
// The stage as last drawn whole into a picture its caller keeps (the destination of a page
// turn), with what each object drew there by what it draws rather than by which object it is.
// A frame that would be drawn whole, whose objects mostly draw the same (the page entered
// anew: its art new objects of the same drawings, its words shown), starts from a copy of that
// picture and draws only where objects differ.

#include <memory>
#include <vector>

#include "runtime/display/pixel_image.h"
#include "runtime/media/render/damage_tracker.h"
#include "runtime/media/render/render_setting.h"

namespace rt {

class StageDrawing {
public:
    // The caller keeps the picture as it was drawn while it lets the renderer hold it; a
    // picture that goes away is never used.
    void remember(const std::shared_ptr<PixelImage>& picture, std::vector<DamageTracker::Drawn> objects,
                  const RenderSetting& setting);
    // The picture, with the areas where the frame's objects and the picture's differ in
    // `differing` (objects that have no alike partner in the other's drawing order); null
    // when the picture is gone or was drawn for another setting.
    std::shared_ptr<const PixelImage> match(const std::vector<DamageTracker::Drawn>& frame,
                                            const RenderSetting& setting, std::vector<Rect>& differing) const;
    void forget();

private:
    std::weak_ptr<const PixelImage> picture_;
    std::vector<DamageTracker::Drawn> objects_;
    RenderSetting setting_;
};

}  // namespace rt
