/*
 * Holds the state common to display objects and carries transforms, bounds, hit tests, stage
 * changes and events through the tree. Setters that change what is drawn end in invalidate(),
 * which reaches the stage only while the object is on one. Matrices are built by walking up the
 * parents, bounds by walking down the children. Container calls setStageRecursive() when a child
 * comes or goes, and that spreads the change over the subtree, running hooks and listeners on the
 * way.
 */
#include "runtime/display/display_object.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "runtime/display/container.h"
#include "runtime/display/stage.h"

namespace rt {

namespace {
std::atomic<long> live{0};
}

DisplayObject::DisplayObject() { live.fetch_add(1, std::memory_order_relaxed); }

DisplayObject::~DisplayObject() {
    live.fetch_sub(1, std::memory_order_relaxed);
    // The mask can outlive this object, and would stay undrawn if it were still counted as in use.
    if (mask_) --mask_->maskUsers_;
}

long DisplayObject::liveCount() { return live.load(std::memory_order_relaxed); }

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void DisplayObject::invalidate() {
    // Counted off the stage as well, so a change made there still shows when the counter is next
    // compared.
    ++invalidations_;
    if (stage_) stage_->invalidate();
}

void DisplayObject::setX(double v) {
    // Set even when the value stays the same: setX(x()) is enough to take the object from its
    // timeline.
    transformFromCode_ = true;
    if (x_ != v) {
        x_ = v;
        invalidate();
    }
}
void DisplayObject::setY(double v) {
    transformFromCode_ = true;
    if (y_ != v) {
        y_ = v;
        invalidate();
    }
}
void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}
void DisplayObject::setScaleX(double v) {
    transformFromCode_ = true;
    if (scaleX_ != v) {
        scaleX_ = v;
        invalidate();
    }
}
void DisplayObject::setScaleY(double v) {
    transformFromCode_ = true;
    if (scaleY_ != v) {
        scaleY_ = v;
        invalidate();
    }
}
void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}
void DisplayObject::setRotation(double degrees) {
    transformFromCode_ = true;
    if (rotation_ != degrees) {
        rotation_ = degrees;
        invalidate();
    }
}
void DisplayObject::setAlpha(double v) {
    alphaFromCode_ = true;
    v = std::clamp(v, 0.0, 1.0);
    if (alpha_ != v) {
        alpha_ = v;
        invalidate();
    }
}
void DisplayObject::setVisible(bool v) {
    if (visible_ != v) {
        visible_ = v;
        invalidate();
    }
}

void DisplayObject::setKeptAsPicture(bool on) {
    if (keptAsPicture_ != on) {
        keptAsPicture_ = on;
        invalidate();
    }
}

void DisplayObject::applyTimelineTransform(double x, double y, double sx, double sy, double rot) {
    // Neither checks nor sets transformFromCode_, so the caller must ask transformFromCode()
    // first. Comparing all five values together gives at most one invalidation per call.
    if (x_ == x && y_ == y && scaleX_ == sx && scaleY_ == sy && rotation_ == rot) return;
    x_ = x;
    y_ = y;
    scaleX_ = sx;
    scaleY_ = sy;
    rotation_ = rot;
    invalidate();
}

void DisplayObject::applyTimelineAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (alpha_ != a) {
        alpha_ = a;
        invalidate();
    }
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask_ == mask) return;
    // Users are counted because several objects may share a mask: when one of two lets go, 2
    // becomes 1 and it remains a mask. The old mask is counted down first, as the assignment may
    // destroy it.
    if (mask_) --mask_->maskUsers_;
    mask_ = std::move(mask);
    if (mask_) ++mask_->maskUsers_;
    invalidate();
}

double DisplayObject::width() const { return localMatrix().apply(bounds(this)).width; }
double DisplayObject::height() const { return localMatrix().apply(bounds(this)).height; }

void DisplayObject::setWidth(double w) {
    Rect own = bounds(this);
    if (own.width <= 0) return;
    // With rotation the box is that of the turned content; the scale that gives the
    // requested width is found along the object's own x axis, as authoring tools do.
    double current = width();
    // An unrotated object scaled to 0 stops here, since no factor can bring its width back.
    if (current <= 0) return;
    // Without rotation, a width of 200 at scale 2 set to 50 gives 2 * (50 / 200) = 0.5.
    setScaleX(scaleX_ * (w / current));
}

void DisplayObject::setHeight(double h) {
    Rect own = bounds(this);
    if (own.height <= 0) return;
    double current = height();
    if (current <= 0) return;
    setScaleY(scaleY_ * (h / current));
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    // Each parent's matrix goes on the left, so a point passes through the object's own transform
    // first and the topmost one last.
    for (const Container* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Rect DisplayObject::boundsIn(const Matrix& toSpace) const {
    Rect r = toSpace.apply(contentBounds());
    if (auto* c = asContainer()) {
        // The matrix is extended on the way down and each object's own content is mapped once,
        // straight into the target space. Boxing every level in turn would make the result grow
        // with rotated children.
        for (auto& child : c->children()) r = r.unite(child->boundsIn(toSpace * child->localMatrix()));
    }
    return r;
}

Rect DisplayObject::bounds(const DisplayObject* space) const {
    Matrix toSpace;  // identity: own coordinates
    // Goes up to the top of the tree and back down into the other object, so both must be in the
    // same tree for the result to mean anything.
    if (space && space != this) toSpace = space->globalMatrix().inverted() * globalMatrix();
    return boundsIn(toSpace);
}

bool DisplayObject::hitLocal(Point local) const { return contentHit(local); }

bool DisplayObject::hitTestPoint(Point stagePoint, bool shape) const {
    // Hidden anywhere up the tree means nothing is drawn.
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible_) return false;
    if (!shape) {
        Rect own = bounds(this);
        return !own.empty() && globalMatrix().apply(own).contains(stagePoint);
    }
    Matrix g = globalMatrix();
    // A scale of 0 here or in a parent leaves no area to hit and no way to map the point back.
    if (!g.invertible()) return false;
    if (mask_ && !mask_->hitTestPoint(stagePoint, true)) return false;
    return hitLocal(g.inverted().apply(stagePoint));
}

void DisplayObject::setStageRecursive(Stage* stage) {
    if (stage_ == stage) return;
    if (!stage) {
        // Leaving: the object still knows its stage while it hears about it.
        removedFromStage();
        Event e(events::removedFromStage);
        // The base class version is called on purpose: it skips the path through the parents, as
        // the recursion already tells each object itself.
        EventDispatcher::dispatchEvent(e);
        if (auto* c = asContainer()) {
            auto kids = c->children();  // copy: handlers may change the children
            for (auto& k : kids) k->setStageRecursive(nullptr);
        }
        stage_ = nullptr;
        return;
    }
    stage_ = stage;
    if (auto* c = asContainer()) {
        auto kids = c->children();
        // On joining, children hear before their parent, whose own hook then finds the subtree on
        // the stage. On leaving, the parent hears first, while its children are still there.
        for (auto& k : kids) k->setStageRecursive(stage);
    }
    addedToStage();
    Event e(events::addedToStage);
    EventDispatcher::dispatchEvent(e);
}

void DisplayObject::forgetTreeSilently() {
    parent_ = nullptr;
    stage_ = nullptr;
    if (auto* c = asContainer())
        for (auto& k : c->children()) k->forgetStageSilently();
}

void DisplayObject::forgetStageSilently() {
    // Unlike the top object, those below keep their parent pointer, because their own parent may
    // live on with them still in it.
    stage_ = nullptr;
    if (auto* c = asContainer())
        for (auto& k : c->children()) k->forgetStageSilently();
}

bool DisplayObject::dispatchEvent(Event& event) {
    std::vector<std::shared_ptr<DisplayObject>> path;  // parent .. top
    for (Container* p = parent_; p; p = p->parent_) {
        auto sp = p->shared();
        if (!sp) break;  // a parent under construction cannot be kept alive; stop the path there
        path.push_back(std::move(sp));
    }
    auto self = shared();
    // Every object's listeners are taken now, before any of them runs.
    DispatchPlan plan;
    // The path runs from the parent to the top, so it is read backwards for capturing. For an
    // object in A inside B the order is B, A, the object, then A, B if the event bubbles.
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->planTurn(plan, event, EventPhase::Capturing);
    planTurn(plan, event, EventPhase::AtTarget);
    if (event.bubbles())
        for (auto& p : path) p->planTurn(plan, event, EventPhase::Bubbling);
    return runDispatch(event, plan);
}

}  // namespace rt
