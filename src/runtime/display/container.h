#pragma once
// A display object with children, drawn in index order (index 0 at the back).

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/display/display_object.h"

namespace rt {

class Container : public DisplayObject {
public:
    Container() = default;
    ~Container() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // Adding an object that has another parent moves it here. Adding a container to its own
    // subtree is refused (returns null). Indexes are clamped to the valid range.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child, or null when it is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    std::shared_ptr<DisplayObject> childAt(int index) const;
    // The first child with this instance name; null when there is none.
    std::shared_ptr<DisplayObject> childByName(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> child(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(childByName(name));
    }
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Whether `object` is this container or in its subtree.
    bool contains(const DisplayObject* object) const;

    // Whether children may become touch targets. When false, a touch on any child goes to
    // this container (if it takes touches) as if the whole subtree were one object.
    bool touchChildren() const { return touchChildren_; }
    void setTouchChildren(bool v) { touchChildren_ = v; }

    Container* asContainer() override { return this; }
    const Container* asContainer() const override { return this; }

protected:
    bool hitLocal(Point local) const override;
    // Called after a child was inserted and before one is taken out.
    virtual void childAdded(DisplayObject&) {}
    virtual void childRemoving(DisplayObject&) {}

private:
    friend class DisplayObject;
    void detach(std::size_t index);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool touchChildren_ = true;
};

}  // namespace rt
