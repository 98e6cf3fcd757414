#pragma once
// The display tree. Every visible thing is a DisplayObject held by std::shared_ptr: a parent
// owns its children, and code that keeps a reference keeps a shared_ptr or weak_ptr, so a
// removed object never dangles. parent() and stage() are plain pointers that the tree keeps
// correct (they become null when the object is removed); keep them only through shared().

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/base/geometry.h"
#include "runtime/display/events.h"

namespace rt {

class Clip;
class Container;
class Stage;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // How many display objects exist now, on the stage or not (a leak shows as growth).
    static long liveCount();

    std::shared_ptr<DisplayObject> shared() { return std::static_pointer_cast<DisplayObject>(weak_from_this().lock()); }
    std::shared_ptr<const DisplayObject> shared() const {
        return std::static_pointer_cast<const DisplayObject>(weak_from_this().lock());
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    Container* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    bool onStage() const { return stage_ != nullptr; }
    // Removes this object from its parent, if it has one.
    void removeFromParent();

    // The object's own transform. Setting any of these from code also takes the object out
    // of its timeline's hands (see Clip): the timeline no longer moves, scales or turns it.
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, clockwise
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setRotation(double degrees);
    // Opacity in [0, 1]. Code-set opacity is likewise kept against the timeline.
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);

    // Size of the drawn content in the parent's coordinates. Setting them scales the object
    // so that its content gets that size, as authoring tools do (a text box resizes its box
    // instead). Content of zero size cannot be scaled to a size and is left alone.
    double width() const;
    double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    Matrix localMatrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }
    // From this object's coordinates to the stage's (the tree's top).
    Matrix globalMatrix() const;
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

    // Bounds of everything drawn by this object and its subtree, in the coordinates of
    // `space` (any object; null means this object's own coordinates). Hidden children count,
    // as in authoring tools; masks do not clip bounds.
    Rect bounds(const DisplayObject* space) const;
    Rect bounds(const std::shared_ptr<DisplayObject>& space) const { return bounds(space.get()); }

    // Whether a stage point falls on what the object draws (shape=true: the drawn shape,
    // false: the bounding box in stage coordinates). Invisible objects and points outside
    // a mask do not hit.
    bool hitTestPoint(Point stagePoint, bool shape = true) const;

    // Whether this object takes touches itself. Shapes and bitmaps do not by default, so a
    // touch on them goes to the nearest container that does.
    bool touchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool v) { touchEnabled_ = v; }
    // Whether the object asks for double-tap events.
    bool doubleTapEnabled() const { return doubleTapEnabled_; }
    void setDoubleTapEnabled(bool v) { doubleTapEnabled_ = v; }

    // Drawing is clipped to the drawn shape of the mask object (which is itself not drawn).
    std::shared_ptr<DisplayObject> mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    // Whether some object uses this one as its mask. A mask is not drawn and takes no touches.
    bool isMask() const { return maskUsers_ > 0; }

    // Asks the renderer to keep this object and its subtree as one picture at the display's
    // resolution and to lay it down again while nothing in it changes but its place (a long
    // text dragged in a window). Such an object is always drawn on whole device pixels: its
    // device offset is rounded, kept picture or not (docs/rendering.md).
    bool keptAsPicture() const { return keptAsPicture_; }
    void setKeptAsPicture(bool on);

    // Dispatches with a capture phase from the top of the tree down to the parent, the
    // target phase, and, for bubbling events, a bubbling phase back up. The path and the
    // listeners of its objects are fixed when the dispatch starts; the objects stay alive
    // until it ends.
    bool dispatchEvent(Event& event) override;
    using EventDispatcher::dispatchEvent;

    // Drawn-content hooks for the kinds of object.
    // Bounds of the object's own drawing (not its children), in its own coordinates.
    virtual Rect contentBounds() const { return {}; }
    // Whether a point in the object's own coordinates lies on its own drawing.
    virtual bool contentHit(Point) const { return false; }
    virtual Container* asContainer() { return nullptr; }
    virtual const Container* asContainer() const { return nullptr; }
    virtual Clip* asClip() { return nullptr; }

    // Timeline bookkeeping: whether code has taken over the transform or the opacity.
    bool transformFromCode() const { return transformFromCode_; }
    bool alphaFromCode() const { return alphaFromCode_; }
    // Sets the transform without taking it over (used by timelines).
    void applyTimelineTransform(double x, double y, double sx, double sy, double rot);
    void applyTimelineAlpha(double a);

    // Asks for a redraw of this object's area.
    void invalidate();
    // How many times invalidate() was called: a cheap sign for the renderer that the
    // object's own drawing may have changed since it last looked.
    std::uint64_t invalidations() const { return invalidations_; }

protected:
    // Called after the object joined or left a stage (the whole subtree gets them).
    virtual void addedToStage() {}
    virtual void removedFromStage() {}
    // Called right after the object was inserted into a container.
    virtual void joinedParent() {}
    // Hit test of this object and its subtree, in this object's own coordinates.
    virtual bool hitLocal(Point local) const;

private:
    friend class Container;
    friend class Stage;
    void setStageRecursive(Stage* stage);
    // For a parent that is being destroyed: no events, no hooks.
    void forgetTreeSilently();
    void forgetStageSilently();
    Rect boundsIn(const Matrix& toSpace) const;

    std::string name_;
    Container* parent_ = nullptr;
    Stage* stage_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool touchEnabled_ = true;
    bool doubleTapEnabled_ = false;
    bool transformFromCode_ = false;
    bool alphaFromCode_ = false;
    bool keptAsPicture_ = false;
    std::shared_ptr<DisplayObject> mask_;
    int maskUsers_ = 0;
    std::uint64_t invalidations_ = 0;

protected:
    // For kinds that do not take touches by default.
    void setTouchDefault(bool v) { touchEnabled_ = v; }
};

// Standard event names.
namespace events {
inline constexpr const char* added = "added";                // bubbles; after joining a parent
inline constexpr const char* removed = "removed";            // bubbles; before leaving a parent
inline constexpr const char* addedToStage = "addedToStage";  // each object of the subtree
inline constexpr const char* removedFromStage = "removedFromStage";
}  // namespace events

}  // namespace rt
