#pragma once
// A long HTML text, optionally followed by a picture, that scrolls vertically inside a fixed
// window under the finger: the content follows the finger while it is down, glides on after
// the release with a decaying speed, springs back when pulled past either end, and shows a
// scroll bar while it moves. It also carries the hidden version display's tap areas and
// reports every press to it, and hands links tapped in its text to the information panel.
//
// The scroller clip holds "theMask" (the window), "theScrollBar", "scrollArea" (the moving
// content: "txt", "bkgrndScroll", "close", "imageObject") and the tap areas "item1" to
// "item3". Motion is computed per displayed frame, in pixels per frame.

#include <memory>
#include <string>

#include "runtime/base/geometry.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class Clip;
class DisplayObject;
class Event;
class TextBox;
}  // namespace rt

class ipadInfo;
class scrollbar;

class scrollerIphone {
public:
    explicit scrollerIphone(std::shared_ptr<rt::Clip> scrollerClip);
    ~scrollerIphone();
    scrollerIphone(const scrollerIphone&) = delete;
    scrollerIphone& operator=(const scrollerIphone&) = delete;

    // Lays the HTML text out and measures again.
    void setText(const std::string& html);
    // Places a picture below the text (none: nothing happens).
    void addImage(std::shared_ptr<rt::DisplayObject> picture);
    void setipadInfo(std::weak_ptr<ipadInfo> panel) { theipadInfo = std::move(panel); }
    void disableEnableVersionInfo(bool enable = true);
    // Measures the window and the content and arms the touches.
    void init();
    void addEvents(bool on);
    void removeImage();
    // Ends any motion: the bar fades out and the per-frame step stops.
    void renderFinished();
    void destroy();

    // Divisor of the spring-back step: each frame closes a third of the remaining gap.
    static constexpr int DampingSpeed = 3;
    // The fling's speed limit and its fall per frame.
    static constexpr double maxFlingSpeed = 14;
    static constexpr double flingDecay = 0.9;
    // How far the content may be pulled past either end.
    static constexpr double overPull = 100;
    // A spring-back that is closer than this to its end, in display pixels, lands on it.
    static constexpr double snapGapPixels = 0.5;

    enum Motion { rest = 0, backToStart = 1, backToEnd = 2, fling = 3 };

    std::unique_ptr<scrollbar> theScrollBar;
    std::shared_ptr<rt::DisplayObject> theMask;
    std::shared_ptr<rt::Clip> scrollArea;
    double maxScroll = 0;
    double speedFing = 0;
    double prevY = 0;
    rt::Rect therectMask;
    int bounceDirection = rest;
    std::weak_ptr<ipadInfo> theipadInfo;
    std::shared_ptr<rt::Clip> themc;
    std::shared_ptr<rt::TextBox> theTxt;
    std::shared_ptr<rt::Clip> theImageContainer;

private:
    void startDragging(rt::Event& press);
    void setFlingSpeed(rt::Event& move);
    void stopDragging(rt::Event& release);
    void motionStep();
    void endDrag();
    void listenForLinks();
    // The content's top and bottom in the scroller clip.
    double contentTop() const;
    double contentBottom() const;
    double contentHeight() const;
    double snapGap() const;

    rt::ListenerHandle pressListener_;
    rt::ListenerHandle releaseListener_;
    rt::ListenerHandle screenReleaseListener_;
    rt::ListenerHandle screenMoveListener_;
    rt::ListenerHandle linkListener_;
    rt::FrameListenerHandle motion_;
    int dragTouch_ = -1;
};
