#include "runtime/display/touch.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"

namespace rt {

double touch::tapSlopFor(int displayWidth, int displayHeight) {
    return std::max(tapSlop, std::min(displayWidth, displayHeight) * tapSlopShare);
}

Point TouchEvent::localPoint() const {
    if (auto* o = currentObject()) return o->globalToLocal(stagePoint_);
    return stagePoint_;
}

namespace {

struct Hit {
    bool hit = false;
    DisplayObject* target = nullptr;
};

// The search of one object's subtree, topmost first. `local` is the point in the object's
// own coordinates. A container that takes no touches and hands none to its children is
// transparent: the search goes on below it.
Hit find(DisplayObject& o, Point local, Point stagePoint) {
    if (!o.visible()) return {};
    if (const auto& mask = o.mask(); mask && !mask->hitTestPoint(stagePoint, true)) return {};
    DisplayObject* self = o.touchEnabled() ? &o : nullptr;
    if (auto* c = o.asContainer()) {
        if (!c->touchEnabled() && !c->touchChildren()) return {};
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            DisplayObject& child = **it;
            if (child.isMask()) continue;  // not drawn, so not touched
            Matrix m = child.localMatrix();
            if (!m.invertible()) continue;
            Hit h = find(child, m.inverted().apply(local), stagePoint);
            if (!h.hit) continue;
            if (!c->touchChildren()) return {true, self};
            if (h.target) return h;
            return {true, self};
        }
    }
    if (o.contentHit(local)) return {true, self};
    return {};
}

}  // namespace

std::shared_ptr<DisplayObject> TouchInput::targetAt(Point stagePoint) const {
    auto& root = stage_.root();
    Hit h = find(*root, stagePoint, stagePoint);
    if (h.target) {
        if (auto sp = h.target->shared()) return sp;
    }
    return root;
}

void TouchInput::send(const std::shared_ptr<DisplayObject>& target, const char* type, int id, Point p) {
    if (!target) return;
    TouchEvent e(type, id, p);
    target->dispatchEvent(e);
}

void TouchInput::press(int id, Point p) {
    if (points_.count(id)) release(id, p);  // a lost release: end the old touch first
    auto target = targetAt(p);
    Point_& pt = points_[id];
    pt.pressed = target;
    pt.over = target;
    pt.position = p;
    pt.pressPosition = p;
    pt.pressedAtMs = stage_.nowMs();
    pt.order = ++pressCounter_;

    // Text input focus follows presses.
    auto box = std::dynamic_pointer_cast<TextBox>(target);
    stage_.setFocus(box && box->kind() == TextKind::Input ? box : nullptr);

    if (drag_ && !drag_->bound) bindDrag(id, p);
    send(target, touch::enter, id, p);
    send(target, touch::press, id, p);
}

void TouchInput::moveTo(int id, Point_& pt, Point p, bool sendMove) {
    pt.position = p;
    if (std::hypot(p.x - pt.pressPosition.x, p.y - pt.pressPosition.y) >
        touch::tapSlopFor(stage_.width(), stage_.height()))
        pt.slid = true;
    if (drag_ && drag_->bound && drag_->touchId == id) follow(p);
    auto target = targetAt(p);
    auto over = pt.over.lock();
    if (target != over) {
        if (over) {
            if (over == pt.pressed.lock()) pt.leftPressed = true;
            send(over, touch::leave, id, p);
        }
        // The leave handlers may have ended this touch or changed the tree.
        auto it = points_.find(id);
        if (it == points_.end()) return;
        it->second.over = target;
        send(target, touch::enter, id, p);
    }
    if (sendMove) send(target, touch::move, id, p);
}

void TouchInput::move(int id, Point p) {
    auto it = points_.find(id);
    if (it == points_.end()) return;
    moveTo(id, it->second, p, true);
}

void TouchInput::release(int id, Point p) {
    auto it = points_.find(id);
    if (it == points_.end()) return;
    if (it->second.position != p) {
        moveTo(id, it->second, p, true);
        it = points_.find(id);
        if (it == points_.end()) return;
    }
    Point_ pt = it->second;
    points_.erase(it);
    if (drag_ && drag_->bound && drag_->touchId == id) drag_.reset();

    auto target = targetAt(p);
    send(target, touch::release, id, p);
    auto pressed = pt.pressed.lock();
    if (!pressed || pressed != target || pt.leftPressed) return;

    // Taps pair up press to press: how long each touch was held or how far it slid on the
    // object does not count.
    if (pressed->doubleTapEnabled() && lastTap_ && lastTap_->object.lock() == pressed &&
        pt.pressedAtMs - lastTap_->pressedAtMs <= touch::doubleTapIntervalMs &&
        std::hypot(pt.pressPosition.x - lastTap_->pressPosition.x, pt.pressPosition.y - lastTap_->pressPosition.y) <=
            touch::doubleTapDistance) {
        lastTap_.reset();
        send(pressed, touch::doubleTap, id, p);
        return;
    }
    lastTap_ = LastTap{pressed, pt.pressedAtMs, pt.pressPosition};
    // A touch that slid is a drag (of the object, or of content it moved with): no click.
    if (!pt.slid) send(pressed, touch::click, id, p);
}

void TouchInput::handle(int id, Point p, TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Press:
            press(id, p);
            return;
        case TouchPhase::Move:
            move(id, p);
            return;
        case TouchPhase::Release:
            release(id, p);
            return;
    }
}

void TouchInput::cancelAll() {
    points_.clear();
    // A touch after the app comes back starts afresh: it continues no drag and pairs with no
    // earlier tap.
    drag_.reset();
    lastTap_.reset();
}

void TouchInput::startDrag(const std::shared_ptr<DisplayObject>& object, Rect bounds, int touchId) {
    drag_ = Drag{object, bounds, touchId, {}, false};
    if (touchId < 0) {
        // The latest touch still held.
        const Point_* latest = nullptr;
        for (auto& [id, pt] : points_)
            if (!latest || pt.order > latest->order) {
                latest = &pt;
                touchId = id;
            }
        if (!latest) return;  // binds to the next press
    }
    auto it = points_.find(touchId);
    if (it != points_.end()) bindDrag(touchId, it->second.position);
}

void TouchInput::bindDrag(int id, Point p) {
    auto obj = drag_->object.lock();
    if (!obj) {
        drag_.reset();
        return;
    }
    Point inParent = obj->parent() ? obj->parent()->globalToLocal(p) : p;
    drag_->touchId = id;
    drag_->offset = {obj->x() - inParent.x, obj->y() - inParent.y};
    drag_->bound = true;
}

void TouchInput::follow(Point p) {
    auto obj = drag_->object.lock();
    if (!obj) {
        drag_.reset();
        return;
    }
    Point inParent = obj->parent() ? obj->parent()->globalToLocal(p) : p;
    const Rect& b = drag_->bounds;
    double x = std::clamp(inParent.x + drag_->offset.x, b.x, b.x + std::max(0.0, b.width));
    double y = std::clamp(inParent.y + drag_->offset.y, b.y, b.y + std::max(0.0, b.height));
    obj->setPosition(x, y);
}

void TouchInput::stopDrag() { drag_.reset(); }

}  // namespace rt
