#include "shell/returnToMenuOption2.h"

#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"

returnToMenuOption2::returnToMenuOption2(const rt::ClipInit& init) : rt::Clip(init) {
    // The control fits itself to the display when it first shows, as every control of a
    // book screen is fitted; the sizing rules of the control itself come with it.
    addFrameScript(1, [this] {
        stop();
        if (!fitted_) {
            fitted_ = true;
            resizeForAndroid::expandToScreen(shared());
        }
    });
    stop();
    setTouchChildren(false);
    setVisible(globalSettings::b_showHomeButton);
}
