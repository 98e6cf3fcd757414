/*
 * Runs a one-shot timer that, on firing, sets b_timeout and asks the controller, if it still
 * exists, for the title screen. While b_timeout is set, startTimer and clearTimer do nothing.
 */
#include "sound/titleTimeout.h"

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "book/sceneController.h"
#include "runtime/display/stage.h"

double titleTimeout::timeoutMs() const { return globalSettings::timebeforepowerOff * 60.0 * 1000.0; }

void titleTimeout::startTimer() {
    if (b_timeout) return;
    if (!b_dontstartTimer) {
        intervalTime.cancel();
        if (auto* stage = appPlatform::get().stage)
            intervalTime = rt::TimerHandle::once(stage->timers(), timeoutMs(), [this] {
                intervalTime.release();
                gotoTitle(true);
            });
    }
    // The flag swallows a single start; a timer that is already running then keeps its old
    // deadline.
    b_dontstartTimer = false;
}

void titleTimeout::gotoTitle(bool expired) {
    intervalTime.cancel();
    if (!expired) return;
    b_timeout = true;
    if (auto controller = thesceneController.lock()) controller->gotoTitleScreen();
}

void titleTimeout::clearTimer() {
    if (!b_timeout) intervalTime.cancel();
}

void titleTimeout::resetClassState() { STORYBOOK_TITLE_TIMEOUT_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
