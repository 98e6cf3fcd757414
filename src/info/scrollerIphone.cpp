/*
 * Scrolls a text and picture by moving scrollArea inside the window measured from theMask. A press
 * starts a stage drag, moves record the speed, and the release picks a Motion that motionStep then
 * plays frame by frame until renderFinished stops it. Positions are read back from the content's
 * bounds in the scroller clip, so drag and motion share no separate offset. Whatever changes the
 * content's height must measure maxScroll again, because it decides whether presses are listened
 * for at all.
 */
#include "info/scrollerIphone.h"

#include <algorithm>
#include <cmath>

#include "appbase/appServices.h"
#include "info/ipadInfo.h"
#include "info/scrollbar.h"
#include "info/showversionInfoFromScroller.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace {

// The number as the debug log has always written it: no trailing zeros.
std::string shortNumber(double v) {
    // std::to_string writes six decimals, so 3.500000 becomes 3.5 and 14.000000 becomes 14; a tiny
    // negative speed ends as "-0" and is logged as 0.
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

}  // namespace

scrollerIphone::scrollerIphone(std::shared_ptr<rt::Clip> scrollerClip) : themc(std::move(scrollerClip)) {
    if (themc) {
        theMask = themc->childByName("theMask");
        scrollArea = themc->child<rt::Clip>("scrollArea");
        if (scrollArea) theTxt = scrollArea->child<rt::TextBox>("txt");
        // Dragged, the content changes only its place: the renderer lays it down from one
        // picture at the display's resolution instead of laying the text out and drawing it
        // again every frame.
        if (scrollArea) scrollArea->setKeptAsPicture(true);
    }
    // The bar object is made even without a bar clip, since the other methods use theScrollBar
    // unchecked, and it must exist before init() runs.
    theScrollBar = std::make_unique<scrollbar>(themc ? themc->child<rt::Clip>("theScrollBar") : nullptr);
    init();
    if (auto display = showversionInfoFromScroller::current()) display->init(themc);
    listenForLinks();
}

scrollerIphone::~scrollerIphone() { destroy(); }

double scrollerIphone::contentTop() const { return scrollArea ? scrollArea->bounds(themc.get()).y : 0; }
double scrollerIphone::contentBottom() const {
    if (!scrollArea) return 0;
    const rt::Rect r = scrollArea->bounds(themc.get());
    return r.y + r.height;
}
double scrollerIphone::contentHeight() const { return scrollArea ? scrollArea->bounds(themc.get()).height : 0; }

double scrollerIphone::snapGap() const {
    // The gap is measured in the scroller clip; the snap must stay under half a display pixel.
    if (!themc) return snapGapPixels;
    // Two points one unit apart give the clip's scale on the stage: at a scale of 2 the gap is
    // 0.25 clip units. A clip scaled to nothing falls back to the plain value.
    const rt::Point a = themc->localToGlobal({0, 0});
    const rt::Point b = themc->localToGlobal({0, 1});
    const double scale = std::hypot(b.x - a.x, b.y - a.y);
    return scale > 0 ? snapGapPixels / scale : snapGapPixels;
}

void scrollerIphone::setText(const std::string& html) {
    if (!theTxt) return;
    linkListener_.remove();
    theTxt->setHtmlText(html);
    if (appServices::b_isIPAD) theTxt->setWholeTextSize(10);
    if (theTxt->autoSize() == rt::AutoSize::None) theTxt->setAutoSize(rt::AutoSize::Left);
    const double h = theTxt->height();
    if (scrollArea) {
        if (auto bg = scrollArea->childByName("bkgrndScroll")) bg->setHeight(h + 10);
        if (auto close = scrollArea->childByName("close")) close->setY(h + 5);
    }
    // The reset comes after the new height is set and before init() measures, and it also takes
    // out the old picture. A picture must therefore be added after the text, never before it.
    destroy();
    init();
    listenForLinks();
}

void scrollerIphone::listenForLinks() {
    if (!theTxt) return;
    linkListener_ = rt::ListenerHandle::listen(theTxt, rt::TextBox::linkEvent, [this](rt::Event& e) {
        const std::string target = static_cast<rt::TextLinkEvent&>(e).href();
        rt::log("click" + target);
        if (auto panel = theipadInfo.lock()) panel->showWebLink(target);
    });
}

void scrollerIphone::addImage(std::shared_ptr<rt::DisplayObject> picture) {
    if (!picture || !scrollArea) return;
    picture->setScale(1);
    auto container = scrollArea->child<rt::Clip>("imageObject");
    if (!container) return;  // nowhere to show it
    theImageContainer = container;
    auto bg = scrollArea->childByName("bkgrndScroll");
    const double bgWidth = bg ? bg->width() : 0;
    const double bgHeight = bg ? bg->height() : 0;
    // Fits the picture to the background less a margin: on a background 330 wide, a picture 148
    // wide is scaled by 300 / 150 = 2. The scale was reset to 1 above so that a picture used
    // before is measured at its own size.
    if (picture->width() + 2 > 0) picture->setScale((bgWidth - 30) / (picture->width() + 2));
    container->addChild(picture);
    container->setPosition((bgWidth - picture->width()) / 2, bgHeight - 10);
    if (bg) bg->setHeight(bgHeight + picture->height());
    maxScroll = contentHeight() - therectMask.height;
    // The picture can make content that used to fit scrollable, so the listeners and the bar are
    // decided afresh from the new maxScroll.
    addEvents(false);
    addEvents(true);
    theScrollBar->init(maxScroll);
}

void scrollerIphone::disableEnableVersionInfo(bool enable) {
    if (auto display = showversionInfoFromScroller::current()) display->disableEnableVersionInfo(enable);
}

void scrollerIphone::init() {
    if (theMask && themc) {
        therectMask = theMask->bounds(themc.get());
        therectMask.y = 0;
        theMask->setTouchEnabled(false);
        if (auto* c = theMask->asContainer()) c->setTouchChildren(false);
    }
    maxScroll = contentHeight() - therectMask.height;
    prevY = 0;
    bounceDirection = rest;
    addEvents(true);
    theScrollBar->init(maxScroll);
    if (auto display = showversionInfoFromScroller::current()) display->showBottomHotspots(false);
}

void scrollerIphone::addEvents(bool on) {
    if (on && maxScroll > 0) {
        if (!themc) return;
        pressListener_ =
            rt::ListenerHandle::listen(themc, rt::touch::press, [this](rt::Event& e) { startDragging(e); });
        releaseListener_ =
            rt::ListenerHandle::listen(themc, rt::touch::release, [this](rt::Event& e) { stopDragging(e); });
        theScrollBar->setVisible(true);
        return;
    }
    // Content that fits does not scroll: no bar and no presses.
    if (on) theScrollBar->setVisible(false);
    pressListener_.remove();
    releaseListener_.remove();
}

void scrollerIphone::startDragging(rt::Event& e) {
    auto* stage = rt::Stage::current();
    if (!stage || !scrollArea) return;
    const auto& press = static_cast<rt::TouchEvent&>(e);
    // The version display is told before the second-finger test, so it sees that finger's presses
    // as well.
    if (auto display = showversionInfoFromScroller::current()) display->checkClickOn(themc, e);
    e.stopPropagation();
    if (dragTouch_ >= 0) return;  // a second finger does not take the content over
    dragTouch_ = press.touchId();
    prevY = press.stageY();
    screenReleaseListener_ =
        rt::ListenerHandle::listen(stage->root(), rt::touch::release, [this](rt::Event& ev) { stopDragging(ev); });
    // Stops a glide still running and clears its speed, so a tap without movement is released at
    // speed 0. It also removes the move listener, so that listener has to be attached after this
    // call.
    renderFinished();
    screenMoveListener_ =
        rt::ListenerHandle::listen(stage->root(), rt::touch::move, [this](rt::Event& ev) { setFlingSpeed(ev); });
    const double winH = therectMask.height;
    const double contentH = contentHeight();
    // The rectangle bounds the content's position; zero width keeps it from moving sideways. A
    // window of 400 and content of 1000 give a y of -700 and a height of 800, so y runs from -700
    // to 100.
    stage->touch().startDrag(scrollArea, {0, winH - contentH - overPull, 0, contentH - winH + 2 * overPull},
                             dragTouch_);
    theScrollBar->fadeInOut(true);
}

void scrollerIphone::setFlingSpeed(rt::Event& e) {
    const auto& move = static_cast<rt::TouchEvent&>(e);
    if (move.touchId() != dragTouch_) return;
    theScrollBar->render(-contentTop());
    // The speed is the last move's distance alone, so a finger that slows before lifting gives a
    // slow glide. A move of 30 counts as 14.
    if (prevY != 0) speedFing = std::clamp(move.stageY() - prevY, -maxFlingSpeed, maxFlingSpeed);
    prevY = move.stageY();
    e.stopPropagation();
}

void scrollerIphone::endDrag() {
    screenReleaseListener_.remove();
    screenMoveListener_.remove();
    // The stage has one current drag; it is stopped only if it is this scroller's own.
    if (auto* stage = rt::Stage::current(); stage && scrollArea && stage->touch().dragging() == scrollArea)
        stage->touch().stopDrag();
    dragTouch_ = -1;
}

void scrollerIphone::stopDragging(rt::Event& e) {
    const auto& release = static_cast<rt::TouchEvent&>(e);
    // Both the clip and the stage root listen for the release. The first to arrive sets dragTouch_
    // to -1 through endDrag, and a second one ends here.
    if (dragTouch_ < 0 || release.touchId() != dragTouch_) return;
    e.stopPropagation();
    endDrag();
    rt::log("fling speed=" + shortNumber(speedFing));
    if (contentBottom() < therectMask.height) bounceDirection = backToEnd;
    else if (contentTop() > 0) bounceDirection = backToStart;
    else bounceDirection = fling;
    rt::log("direction" + std::to_string(bounceDirection));
    // Only a release past an end switches the tap areas; a fling that runs over an end later
    // leaves them as they were.
    if (auto display = showversionInfoFromScroller::current()) {
        if (bounceDirection == backToStart) display->showBottomHotspots(false);
        else if (bounceDirection == backToEnd) display->showBottomHotspots(true);
    }
    if (auto* stage = rt::Stage::current()) motion_ = rt::FrameListenerHandle::listen(*stage, [this] { motionStep(); });
}

void scrollerIphone::motionStep() {
    if (!scrollArea) return renderFinished();
    theScrollBar->render(-contentTop());
    const double winH = therectMask.height;
    double s = 0;
    if (bounceDirection == backToEnd) s = winH - contentBottom();
    else if (bounceDirection == backToStart) s = -contentTop();
    else if (bounceDirection == fling) {
        s = speedFing;
        speedFing *= flingDecay;
    } else return renderFinished();
    // A spring-back covers a third of what is left: a gap of 90 moves 30, then 20. A fling moves
    // by its full speed.
    if (s != 0) scrollArea->setY(scrollArea->y() + (bounceDirection == fling ? s : s / DampingSpeed));

    const double top = contentTop();
    const double bottom = contentBottom();
    const double gap = snapGap();
    if (bounceDirection == backToEnd) {
        // Thirds of a gap never quite close it, so within the snap gap the content is put exactly
        // on its end and the motion stops.
        if (bottom >= winH - gap) {
            scrollArea->setY(winH - contentHeight());
            renderFinished();
        }
    } else if (bounceDirection == backToStart) {
        if (top <= gap) {
            scrollArea->setY(0);
            renderFinished();
        }
    } else if (top >= 0) {
        if (s > 0) {
            // Past the start the speed drops to a tenth per frame on top of the usual decay. A
            // step of 10 is followed by 0.9 and 0.081, and the last, under 0.45, turns the motion
            // into a spring-back. A negative step already leads back into the content and is left
            // alone.
            speedFing *= 0.1;
            // More than a window's height past the start, the small s forces the turn at once,
            // whatever the speed.
            if (top > winH) s = 0.4;
            if (s < 0.45) {
                speedFing = 0;
                bounceDirection = backToStart;
            }
        } else if (s == 0) {
            // Resting on the start with no speed (a tap): the motion is over.
            if (top > gap) bounceDirection = backToStart;
            else renderFinished();
        }
    } else if (bottom <= winH) {
        // Mirror of the start: here negative steps lead outwards and are braked.
        if (s < 0) {
            speedFing *= 0.1;
            if (winH - bottom > winH) s = -0.4;
            if (s > -0.45) {
                speedFing = 0;
                bounceDirection = backToEnd;
            }
        } else if (s == 0) {
            if (winH - bottom > gap) bounceDirection = backToEnd;
            else renderFinished();
        }
    } else if (std::abs(s) < 2) {
        // Between the ends a glide stops once it is under 2 pixels a frame; from the limit of 14
        // that is the twentieth frame, at about 1.89.
        renderFinished();
    }
}

void scrollerIphone::renderFinished() {
    theScrollBar->fadeInOut(false);
    screenMoveListener_.remove();
    speedFing = 0;
    bounceDirection = rest;
    motion_.remove();
}

void scrollerIphone::removeImage() {
    if (theImageContainer) theImageContainer->removeChildren();
}

void scrollerIphone::destroy() {
    // This starts a fade-out, which the bar's own destroy() at the end stops, setting alpha back
    // to 1. The object stays usable: setText() calls init() straight after.
    renderFinished();
    addEvents(false);
    removeImage();
    linkListener_.remove();
    endDrag();
    theScrollBar->destroy();
}
