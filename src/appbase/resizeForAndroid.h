#pragma once
// Screen fitting. Every screen, control and page is authored for a portrait reference page
// of WIDTH x HEIGHT (320 x 480); the display is usually larger and of another shape. These
// class-level values and operations scale and place authored objects on the real display,
// and choose a device profile label from the display size.
//
// Factors: sx = stageWidth / WIDTH, sy = stageHeight / HEIGHT, s = the smaller of the two.
// Every operation except isAndroidDevice and gotoLabel does nothing while b_isAndroid is
// false; the shell switches fitting on at boot and records the display size.
//
// Bounding boxes are taken in the coordinates of the main animation: the shell sets
// mainAnimation once it exists; until then (and in tests) the top of the object's own tree
// is used, which is the stage root for an object on the stage.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "appbase/classFields.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt

#define STORYBOOK_RESIZE_FOR_ANDROID_CLASS_FIELDS(X)                                                    \
    /* The display size that fitting uses; not a number until the shell records it. */                  \
    X(double, stageWidth, std::numeric_limits<double>::quiet_NaN())                                     \
    X(double, stageHeight, std::numeric_limits<double>::quiet_NaN())                                    \
    /* The reference page. */                                                                           \
    X(unsigned int, WIDTH, 320)                                                                         \
    X(unsigned int, HEIGHT, 480)                                                                        \
    /* Fitting is on. */                                                                                \
    X(bool, b_isAndroid, false)                                                                         \
    /* The device profile label: "android1" for a display whose long side is 480 or less, "android2" */ \
    /* for a larger one or a size not recorded yet. */                                                  \
    X(std::string, b_AndroidLabel, "android")                                                           \
    /* The space that bounding boxes are measured in (see above). */                                    \
    X(std::weak_ptr<rt::DisplayObject>, mainAnimation, {})

class resizeForAndroid {
public:
    resizeForAndroid() = delete;

    STORYBOOK_RESIZE_FOR_ANDROID_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState() { STORYBOOK_RESIZE_FOR_ANDROID_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }

    static bool sizeRecorded() { return !std::isnan(stageWidth) && !std::isnan(stageHeight); }
    static double sx() { return stageWidth / WIDTH; }
    static double sy() { return stageHeight / HEIGHT; }
    static double s() { return std::min(sx(), sy()); }

    // Chooses b_AndroidLabel from the display size and switches fitting on. The clip is not
    // used.
    static void isAndroidDevice(rt::Clip* clip = nullptr);
    // With fitting on: gotoLabel with the profile label. Otherwise false.
    static bool showAndroid(rt::Clip* clip);
    // Goes to the frame labelled `label` and holds there, else to the frame labelled
    // "android"; false (the clip keeps its frame) when it has neither or is missing.
    static bool gotoLabel(rt::Clip* clip, std::string_view label);

    // Scales the object uniformly by s and places it: centred, as part of the reference page
    // scaled by s and centred on the display; otherwise so that its box keeps the place it
    // would have if the page were stretched to the display, the object in the middle of the
    // room the stretch gives it. A width or height override other than -1 replaces the box's
    // size in that placement; vertical trim counts only the part of the box inside the
    // reference height, unless the box lies strictly inside it. The third option is kept so
    // that callers pass the options by position; it has no effect.
    static void expandToScreen(const std::shared_ptr<rt::DisplayObject>& object, double widthOverride = -1,
                               double heightOverride = -1, bool horizontalOption = false, bool verticalTrim = false,
                               bool centred = false);
    // Stretches the object: without flags to cover the display from the top-left corner of
    // its box; byReference stretches it as the reference page is stretched and scales its
    // x with it, scaledY scales its y likewise. Callers pass no flag or both.
    static void expandToFillScreen(const std::shared_ptr<rt::DisplayObject>& object, bool byReference = false,
                                   bool scaledY = false);
};
