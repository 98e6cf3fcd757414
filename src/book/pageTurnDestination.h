#pragma once
// The picture of a page turn's destination, drawn over the turn's first frames instead of all
// at once in the frame that starts the turn: the leaf uncovers the destination column by
// column, so each frame draws only the columns it shows that are not drawn yet.
//
// The destination's page stands on the stage only for the moment the turn starts: the main
// animation then moves to its page-turn frame and the page's own objects leave the stage.
// They are held, as they stood, until the picture is whole; off the stage nothing advances or
// changes them (they are neither played nor touched, and no one else holds them). What stays
// on the stage across the turn (the arrows, the home control, whatever else the main
// animation keeps) may change while the leaf turns, so its areas are drawn at the start, from
// the whole stage. Later columns are drawn from the held objects alone, outside those areas.

#include <memory>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/media/render/damage_tracker.h"

namespace rt {
class Clip;
class DisplayObject;
class Renderer;
class Stage;
struct PixelImage;
}  // namespace rt

class pageTurnDestination {
public:
    // With the main animation `scene` standing on the destination, and `before` its children
    // as they were on the page being left: takes what the picture must show and draws into
    // `picture`, from the whole stage, the areas of what was there before (what may stay on
    // the stage and change). false when the stage is not one this can draw in parts: nothing
    // was taken and the picture is to be drawn whole.
    bool begin(rt::Renderer& renderer, rt::Stage& stage, const rt::Clip& scene,
               const std::vector<std::shared_ptr<rt::DisplayObject>>& before, std::shared_ptr<rt::PixelImage> picture);
    // After the main animation has left the destination: holds the page's objects, which have
    // left the stage. false when something new at the destination is still on the stage:
    // this is let go and the picture is to be drawn whole.
    bool start();
    // Draws what of the columns [left, right) (device x) is not drawn yet from the held
    // objects; true when it drew anything. Once the picture is whole it is remembered for
    // the frame that enters the destination, and the objects are let go.
    bool drawColumns(double left, double right);
    // Draws the rest.
    void finish() { drawColumns(0, width_); }

    bool active() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    void release();

private:
    std::vector<rt::Rect> outsideKept(const rt::Rect& column) const;

    rt::Renderer* renderer_ = nullptr;
    rt::Stage* stage_ = nullptr;
    std::shared_ptr<rt::PixelImage> picture_;
    int width_ = 0, height_ = 0;
    // The destination as it stood: its survey (remembered with the whole picture), the main
    // animation's children then with their device transforms, and the main animation's own.
    std::vector<rt::DamageTracker::Drawn> survey_;
    std::vector<std::shared_ptr<rt::DisplayObject>> children_;
    std::vector<rt::Matrix> devices_;
    std::vector<bool> new_;
    rt::Matrix placing_;
    const rt::Clip* scene_ = nullptr;
    // The held objects, drawn in the main animation's order.
    std::vector<std::shared_ptr<rt::DisplayObject>> held_;
    std::vector<rt::DamageTracker::Top> trees_;
    // Areas of what stayed on the stage, drawn at the start.
    std::vector<rt::Rect> kept_;
    // The columns drawn so far: [drawnLeft_, drawnRight_).
    double drawnLeft_ = 0, drawnRight_ = 0;
};
