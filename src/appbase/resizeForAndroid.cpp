/*
 * Scales and places objects drawn for the reference page on the real display, and sends clips to
 * the frame of a device profile. isAndroidDevice picks the label and raises the switch that
 * showAndroid and canFit test. Both fitting operations read the object's box first and write scale
 * and position afterwards, so a second call on the same object starts from values that are already
 * fitted.
 */
#include "appbase/resizeForAndroid.h"

#include <algorithm>

#include "runtime/base/geometry.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/display_object.h"

namespace {

// Long side of the display up to which the small profile is chosen.
constexpr double smallProfileLongSide = 480;

const rt::DisplayObject* measuringSpace(const rt::DisplayObject& object) {
    if (auto main = resizeForAndroid::mainAnimation.lock()) return main.get();
    // An object without a parent ends up measured in its own coordinates.
    const rt::DisplayObject* top = &object;
    while (top->parent()) top = top->parent();
    return top;
}

// Whether fitting can act on the object; logs why not when it cannot.
bool canFit(const std::shared_ptr<rt::DisplayObject>& object) {
    if (!resizeForAndroid::b_isAndroid) return false;
    if (!object) {
        rt::log("object Not Found");
        return false;
    }
    // An unrecorded size is NaN, which would spread through the factors into the object's scale
    // and position.
    if (!resizeForAndroid::sizeRecorded()) {
        rt::log("screen fitting: the display size is not recorded yet; \"" + object->name() + "\" left as it is");
        return false;
    }
    return true;
}

}  // namespace

void resizeForAndroid::isAndroidDevice(rt::Clip*) {
    // Without sizeRecorded(), a recorded width of 320 beside an unrecorded height would count as
    // small, since std::max(320, NaN) gives 320.
    bool small = sizeRecorded() && std::max(stageWidth, stageHeight) <= smallProfileLongSide;
    b_AndroidLabel = small ? "android1" : "android2";
    b_isAndroid = true;
}

bool resizeForAndroid::showAndroid(rt::Clip* clip) {
    if (!b_isAndroid) return false;
    return gotoLabel(clip, b_AndroidLabel);
}

bool resizeForAndroid::gotoLabel(rt::Clip* clip, std::string_view label) {
    if (!clip) return false;
    if (clip->hasLabel(label)) {
        clip->gotoAndStop(label);
        return true;
    }
    if (clip->hasLabel("android")) {
        clip->gotoAndStop("android");
        return true;
    }
    return false;
}

void resizeForAndroid::expandToScreen(const std::shared_ptr<rt::DisplayObject>& object, double widthOverride,
                                      double heightOverride, bool /*horizontalOption*/, bool verticalTrim,
                                      bool centred) {
    if (!canFit(object)) return;
    const rt::Rect box = object->bounds(measuringSpace(*object));
    const double left = box.left(), top = box.top();
    double w = box.width, h = box.height;
    double x = object->x(), y = object->y();
    const double dx = x - left, dy = y - top;

    // For example, a box from -20 to 500 is 520 high; 20 comes off at each end, which leaves 480.
    if (verticalTrim) {
        const double bottom = box.bottom();
        const bool inside = top > 0 && bottom < HEIGHT;
        if (!inside) {
            if (top < 0) h += top;
            if (bottom > HEIGHT) h -= bottom - HEIGHT;
        }
    }

    const double fx = sx(), fy = sy(), f = s();
    object->setScaleX(object->scaleX() * f);
    object->setScaleY(object->scaleY() * f);
    if (widthOverride != -1) w = widthOverride;
    if (heightOverride != -1) h = heightOverride;

    if (centred) {
        // On a 480 x 800 display f is 1.5 and the scaled page is 480 x 720, so 40 remains above
        // and below it: y = 100 becomes 190.
        x = x * f + (stageWidth - WIDTH * f) / 2;
        y = y * f + (stageHeight - HEIGHT * f) / 2;
    } else {
        // On a 640 x 720 display fx is 2 and f is 1.5. A box at left 100, 40 wide, with dx = 0, is
        // given the room from 200 to 280 but is only 60 wide, so x becomes 200 + 10 = 210.
        x = dx * f + left * fx + (fx - f) * w / 2;
        y = dy * f + top * fy + (fy - f) * h / 2;
    }
    object->setPosition(x, y);
}

void resizeForAndroid::expandToFillScreen(const std::shared_ptr<rt::DisplayObject>& object, bool byReference,
                                          bool scaledY) {
    if (!canFit(object)) return;
    double fx, fy;
    if (byReference) {
        fx = sx();
        fy = sy();
    } else {
        const double w = object->width(), h = object->height();
        if (w <= 0 || h <= 0) {
            // Nothing drawn yet: there is no size to stretch from.
            rt::log("screen fitting: \"" + object->name() + "\" draws nothing and cannot be stretched");
            return;
        }
        fx = stageWidth / w;
        fy = stageHeight / h;
    }
    const rt::Rect box = object->bounds(measuringSpace(*object));
    const double dx = object->x() - box.left(), dy = object->y() - box.top();

    object->setScaleX(fx);
    // For an object at scale 1 with x = 30, left = 10 and fx = 2, dx is 20 and x becomes 40; the
    // box's left edge then lies 40 before that, at 0.
    object->setX(byReference ? object->x() * fx : dx * fx);
    object->setScaleY(fy);
    object->setY(scaledY ? object->y() * fy : dy * fy);
}
