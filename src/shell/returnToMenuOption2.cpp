#include "shell/returnToMenuOption2.h"

#include "shell/globalSettings.h"

returnToMenuOption2::returnToMenuOption2(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    stop();
    setTouchChildren(false);
    setVisible(globalSettings::b_showHomeButton);
}
