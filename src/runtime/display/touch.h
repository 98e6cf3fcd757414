#pragma once
// Touch input. The host reports touch points (id, stage position, press / move / release);
// this turns them into events on display objects:
//   press, release, move    on the object under the point (all bubble to the stage root);
//   enter, leave            when the object under a held touch point changes;
//   click                   a release on the object the press began on, if the touch never
//                           left it in between nor moved further than the tap slop;
//   double tap              instead of the second click, on objects that ask for it, when
//                           the second press comes within 300 ms and 40 px of the first
//                           tap's press.
// The target under a point is the deepest object there that takes touches (see
// docs/runtime.md, "Touch"). Screen-wide moves and releases are heard on the stage root.

#include <map>
#include <memory>
#include <optional>

#include "runtime/base/geometry.h"
#include "runtime/display/events.h"

namespace rt {

class Container;
class DisplayObject;
class Stage;

namespace touch {
inline constexpr const char* press = "touchBegin";
inline constexpr const char* release = "touchEnd";
inline constexpr const char* move = "touchMove";
inline constexpr const char* enter = "touchOver";
inline constexpr const char* leave = "touchOut";
inline constexpr const char* click = "touchTap";
inline constexpr const char* doubleTap = "touchDoubleTap";
inline constexpr double doubleTapIntervalMs = 300;
inline constexpr double doubleTapDistance = 40;
// A touch that moves further from its press than the tap slop is a drag, not a tap. The slop
// is a share of the display's shorter side (8 dp on a phone 360 dp wide), so that it means the
// same distance under the finger at every pixel density, and never less than 10 px.
inline constexpr double tapSlop = 10;
inline constexpr double tapSlopShare = 8.0 / 360;
double tapSlopFor(int displayWidth, int displayHeight);
}  // namespace touch

// What a touch point did, as a host reports it to the stage (Stage::queueTouch).
enum class TouchPhase { Press, Move, Release };

class TouchEvent : public Event {
public:
    TouchEvent(std::string type, int touchId, Point stagePoint)
        : Event(std::move(type), true), touchId_(touchId), stagePoint_(stagePoint) {}
    int touchId() const { return touchId_; }
    Point stagePoint() const { return stagePoint_; }
    double stageX() const { return stagePoint_.x; }
    double stageY() const { return stagePoint_.y; }
    // The point in the coordinates of the object whose listener runs.
    Point localPoint() const;

private:
    int touchId_;
    Point stagePoint_;
};

class TouchInput {
public:
    explicit TouchInput(Stage& stage) : stage_(stage) {}

    void press(int id, Point stagePoint);
    void move(int id, Point stagePoint);
    void release(int id, Point stagePoint);
    // One of the three above, by phase.
    void handle(int id, Point stagePoint, TouchPhase phase);
    // The app lost focus: forgets every touch point (no events for them, now or later), ends
    // the drag, bound or waiting for a press, and forgets the last tap.
    void cancelAll();
    bool active(int id) const { return points_.count(id) != 0; }
    std::size_t activeCount() const { return points_.size(); }

    // The object that a touch at this stage point would go to: the deepest object under it
    // that takes touches, or the stage root when nothing does.
    std::shared_ptr<DisplayObject> targetAt(Point stagePoint) const;

    // Drags `object` with touch `touchId` (-1: the latest touch held, or else the next
    // one pressed), keeping its position inside `bounds` (parent coordinates; a bounds of
    // width 0 drags vertically only). The object keeps its offset from the touch point.
    void startDrag(const std::shared_ptr<DisplayObject>& object, Rect bounds, int touchId = -1);
    void stopDrag();
    std::shared_ptr<DisplayObject> dragging() const { return drag_ ? drag_->object.lock() : nullptr; }

private:
    struct Point_ {
        std::weak_ptr<DisplayObject> pressed;
        std::weak_ptr<DisplayObject> over;
        bool leftPressed = false;
        bool slid = false;  // moved further than the tap slop from the press
        Point position;
        Point pressPosition;
        double pressedAtMs = 0;
        std::int64_t order = 0;
    };
    struct Drag {
        std::weak_ptr<DisplayObject> object;
        Rect bounds;
        int touchId;
        Point offset;
        bool bound = false;
    };
    // The press of the latest click, which a second press may pair with.
    struct LastTap {
        std::weak_ptr<DisplayObject> object;
        double pressedAtMs;
        Point pressPosition;
    };

    void moveTo(int id, Point_& pt, Point stagePoint, bool sendMove);
    void bindDrag(int id, Point stagePoint);
    void follow(Point stagePoint);
    void send(const std::shared_ptr<DisplayObject>& target, const char* type, int id, Point p);

    Stage& stage_;
    std::map<int, Point_> points_;
    std::int64_t pressCounter_ = 0;
    std::optional<Drag> drag_;
    std::optional<LastTap> lastTap_;
};

}  // namespace rt
