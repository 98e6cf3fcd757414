/*
 * Builds one picture in two passes that never overlap: the areas of objects that may stay on the
 * stage, then strips of the new objects as the leaf uncovers them. begin() must run while the
 * destination stands, start() after the main animation has left it, then drawColumns() as often as
 * needed. The kept areas link the passes, being drawn first and cut out of every later strip. A
 * set renderer pointer marks the work as active, and release() ends it from any state.
 */
#include "book/pageTurnDestination.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"

namespace {

// The child of `scene` that `object` lies under; null when it is not under it.
const rt::DisplayObject* childOf(const rt::DisplayObject* object, const rt::Clip& scene) {
    // An object directly in `scene` gives itself; `scene` itself gives null, as the climb starts
    // above it.
    for (; object; object = object->parent())
        if (object->parent() == &scene) return object;
    return nullptr;
}

// `from` less `cut`: up to four rectangles.
void subtract(const rt::Rect& from, const rt::Rect& cut, std::vector<rt::Rect>& into) {
    if (!from.intersects(cut)) {
        into.push_back(from);
        return;
    }
    // The bands above and below take the full width, the side pieces only the shared height, so no
    // two overlap. Cutting {20, 30, 40, 50} from {0, 0, 100, 100} leaves {0, 0, 100, 30}, {0, 80,
    // 100, 20}, {0, 30, 20, 50} and {60, 30, 40, 50}.
    const double top = std::max(from.y, cut.y), bottom = std::min(from.bottom(), cut.bottom());
    if (cut.y > from.y) into.push_back({from.x, from.y, from.width, cut.y - from.y});
    if (cut.bottom() < from.bottom()) into.push_back({from.x, cut.bottom(), from.width, from.bottom() - cut.bottom()});
    if (cut.x > from.x) into.push_back({from.x, top, cut.x - from.x, bottom - top});
    if (cut.right() < from.right()) into.push_back({cut.right(), top, from.right() - cut.right(), bottom - top});
}

// Drawing the page's objects apart from the stage needs their place on it to be the whole of
// their context: the main animation and everything above it plainly shown.
bool plainlyPlaced(const rt::DisplayObject& scene) {
    for (const rt::DisplayObject* at = &scene; at; at = at->parent())
        if (at->alpha() != 1 || at->mask() || !at->visible()) return false;
    return true;
}

}  // namespace

bool pageTurnDestination::begin(rt::Renderer& renderer, rt::Stage& stage, const rt::Clip& scene,
                                const std::vector<std::shared_ptr<rt::DisplayObject>>& before,
                                std::shared_ptr<rt::PixelImage> picture) {
    release();
    if (!picture || !plainlyPlaced(scene) || stage.width() <= 0 || stage.height() <= 0) return false;
    width_ = stage.width();
    height_ = stage.height();
    const rt::Matrix placing = scene.globalMatrix();
    for (const auto& child : scene.children()) {
        children_.push_back(child);
        // Taken now, while the child still stands under the main animation: once it has left the
        // stage, its place there can't be worked out from its parents.
        devices_.push_back(placing * child->localMatrix());
        new_.push_back(std::find(before.begin(), before.end(), child) == before.end());
    }
    // What was there before may stay and change while the leaf turns: drawn now, whole.
    survey_ = renderer.surveyStage(stage);
    std::vector<rt::Rect> kept;
    for (const auto& drawn : survey_) {
        const rt::DisplayObject* under = childOf(drawn.object, scene);
        const auto at = std::find_if(children_.begin(), children_.end(),
                                     [under](const auto& child) { return child.get() == under; });
        // Anything not under a new child is kept, including what lies outside the main animation.
        if (!under || at == children_.end() || !new_[std::size_t(at - children_.begin())]) kept.push_back(drawn.area);
    }
    const rt::Rect screen{0, 0, double(width_), double(height_)};
    // On whole pixels: a clip's edge within a pixel would blend that pixel's row twice.
    for (const rt::Rect& r : rt::DamageTracker::merge(std::move(kept), rt::DamageTracker::kMaxAreas)) {
        // An area from x 10.4 to 20.2 becomes 10 to 21.
        const double x0 = std::floor(r.x), y0 = std::floor(r.y);
        const rt::Rect whole{x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0};
        if (rt::Rect within = whole.intersect(screen); !within.empty()) kept_.push_back(within);
    }
    renderer.drawStagePart(stage, *picture, kept_);
    // Set only after every check has passed, so a refused begin() leaves active() false.
    renderer_ = &renderer;
    stage_ = &stage;
    picture_ = std::move(picture);
    placing_ = placing;
    scene_ = &scene;
    return true;
}

bool pageTurnDestination::start() {
    if (!renderer_) return false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!new_[i]) continue;
        // A new child that still has a parent could change during the turn, so the whole attempt
        // is dropped.
        if (children_[i]->parent()) {
            release();
            return false;
        }
        held_.push_back(children_[i]);
        // The tree entry has only a bare pointer; `held_` keeps the object alive for it.
        trees_.push_back({children_[i].get(), devices_[i]});
    }
    children_.clear();
    devices_.clear();
    new_.clear();
    drawnLeft_ = drawnRight_ = 0;
    return true;
}

std::vector<rt::Rect> pageTurnDestination::outsideKept(const rt::Rect& column) const {
    std::vector<rt::Rect> pieces{column}, next;
    // Each cut works on what the earlier ones left, so the pieces stay disjoint; a column wholly
    // inside the kept areas ends with none.
    for (const rt::Rect& cut : kept_) {
        next.clear();
        for (const rt::Rect& piece : pieces) subtract(piece, cut, next);
        pieces.swap(next);
    }
    return pieces;
}

bool pageTurnDestination::drawColumns(double left, double right) {
    if (!renderer_ || !scene_) return false;
    // Whole pixels, within the screen.
    left = std::clamp(std::floor(left), 0.0, double(width_));
    right = std::clamp(std::ceil(right), 0.0, double(width_));
    if (left >= right) return false;
    std::vector<rt::Rect> columns;
    // Equal bounds mean nothing is drawn yet. Afterwards only the strips beyond the drawn range
    // are added: with [600, 1024) done, a request from 500.4 draws [500, 600). A request apart
    // from the range also fills the gap, so one pair of bounds is enough.
    if (drawnLeft_ >= drawnRight_) {
        columns.push_back({left, 0, right - left, double(height_)});
        drawnLeft_ = left;
        drawnRight_ = right;
    } else {
        if (left < drawnLeft_) columns.push_back({left, 0, drawnLeft_ - left, double(height_)});
        if (right > drawnRight_) columns.push_back({drawnRight_, 0, right - drawnRight_, double(height_)});
        drawnLeft_ = std::min(drawnLeft_, left);
        drawnRight_ = std::max(drawnRight_, right);
    }
    std::vector<rt::Rect> areas;
    for (const rt::Rect& column : columns)
        for (const rt::Rect& piece : outsideKept(column))
            if (!piece.empty()) areas.push_back(piece);
    if (!areas.empty()) renderer_->drawTreesPart(trees_, placing_, *picture_, areas);
    // The survey and picture are handed over before release() clears them; later calls then return
    // false at the top.
    if (drawnLeft_ <= 0 && drawnRight_ >= width_) {
        renderer_->rememberStageDrawing(picture_, std::move(survey_));
        release();
    }
    return !columns.empty();
}

void pageTurnDestination::release() {
    renderer_ = nullptr;
    stage_ = nullptr;
    scene_ = nullptr;
    picture_.reset();
    survey_.clear();
    children_.clear();
    devices_.clear();
    new_.clear();
    held_.clear();
    trees_.clear();
    kept_.clear();
    drawnLeft_ = drawnRight_ = 0;
}
