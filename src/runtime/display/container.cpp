/*
 * Keeps the child list, each child's parent pointer and its stage in step, although listeners run
 * in the middle of a change. Insertions go through addChildAt() and removals through detach();
 * both look again after their event, because a listener may already have moved the child. A child
 * hears of its removal while still in the list, and of its insertion once it is there. Hit testing
 * carries a point down the tree, from each container's coordinates into its child's.
 */
#include "runtime/display/container.h"

#include <algorithm>

#include "runtime/display/stage.h"

namespace rt {

Container::~Container() {
    // Children with other owners live on, so their plain pointers to this container and the stage
    // are cleared here.
    for (auto& c : children_) c->forgetTreeSilently();
}

std::shared_ptr<DisplayObject> Container::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) return nullptr;
    auto self = shared();  // the events below run listeners that may drop this container's last owner
    // A container put into its own subtree would form a loop of owners, and walks up the parents
    // would never end.
    if (auto* c = child->asContainer(); c && c->contains(this)) return nullptr;
    if (child->parent_ == this) {
        // The index is clamped to the last place: addChild() on one of three children passes 3,
        // which becomes 2, so that child moves to the front.
        setChildIndex(child.get(), index);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only now, since the removal above runs listeners that may change this list too.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    invalidate();
    childAdded(*child);
    Event added(events::added, true);
    child->dispatchEvent(added);
    // Listeners may have taken the child away, so its parent is checked before each step. The
    // stage is set first, so joinedParent() can rely on it.
    if (stage() && child->parent_ == this) child->setStageRecursive(stage());
    if (child->parent_ == this) child->joinedParent();
    return child;
}

void Container::detach(std::size_t index) {
    auto child = children_[index];
    childRemoving(*child);
    Event removed(events::removed, true);
    child->dispatchEvent(removed);
    // The handlers may have moved things: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A listener already took the child out, and that nested call did the rest.
    if (it == children_.end()) return;
    // Must come before the stage pointer is cleared, or the stage would not hear of the change.
    child->invalidate();
    children_.erase(it);
    child->parent_ = nullptr;
    child->setStageRecursive(nullptr);
}

std::shared_ptr<DisplayObject> Container::removeChild(const DisplayObject* child) {
    int i = childIndex(child);
    if (i < 0) return nullptr;
    auto self = shared();  // the removal's listeners may drop this container's last owner
    auto keep = children_[static_cast<std::size_t>(i)];
    detach(static_cast<std::size_t>(i));
    return keep;
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    auto self = shared();
    auto keep = children_[static_cast<std::size_t>(index)];
    detach(static_cast<std::size_t>(index));
    return keep;
}

void Container::removeChildren() {
    auto self = shared();
    while (!children_.empty()) detach(children_.size() - 1);
}

std::shared_ptr<DisplayObject> Container::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> Container::childByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int Container::childIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void Container::setChildIndex(const DisplayObject* child, int index) {
    int from = childIndex(child);
    if (from < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    auto keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    // The index is the final place: in A, B, C, moving A to 2 leaves B, C and then gives B, C, A.
    children_.insert(children_.begin() + index, keep);
    invalidate();
}

void Container::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    swapChildrenAt(childIndex(a), childIndex(b));
}

void Container::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren() || a == b) return;
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
    invalidate();
}

bool Container::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

bool Container::hitLocal(Point local) const {
    if (contentHit(local)) return true;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const DisplayObject& c = **it;
        if (!c.visible() || c.isMask()) continue;
        Matrix m = c.localMatrix();
        if (!m.invertible()) continue;
        // The mask may sit elsewhere in the tree, so it is tested in stage coordinates.
        if (const auto& mask = c.mask(); mask && !mask->hitTestPoint(localToGlobal(local), true)) continue;
        if (c.hitLocal(m.inverted().apply(local))) return true;
    }
    return false;
}

}  // namespace rt
