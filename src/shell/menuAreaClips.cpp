/*
 * Gives the menu art its behaviour through scripts that the constructors attach to frame numbers
 * and that run when a clip enters those frames. Every frame 1 script stops the clip first; some
 * then move it to a frame chosen by the device or the current book. registerMenuAreaClips adds the
 * classes to the registry under their symbol names.
 */
#include "shell/menuAreaClips.h"

#include "runtime/display/symbol.h"
#include "appbase/globalSettings.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"

MummyMenu_Borders_17::MummyMenu_Borders_17(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        resizeForAndroid::showAndroid(this);
    });
    addFrameScript(3, [this] { resizeForAndroid::expandToFillScreen(shared()); });
}

menucloud_15::menucloud_15(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        resizeForAndroid::showAndroid(this);
    });
    addFrameScript(2, [this] { resizeForAndroid::expandToScreen(shared()); });
}

backButtonMenu2_53::backButtonMenu2_53(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        // Frame 1 can be entered more than once; the flag limits the move to the first entry, and
        // it is set even if the hotspot is not found.
        if (extended_) return;
        extended_ = true;
        if (auto hotspot = childByName("bkgrndhotspot")) hotspot->setY(hotspotTop);
    });
}

backButtonMenu_111::backButtonMenu_111(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
}

boaderipadiphone1_232::boaderipadiphone1_232(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        setTouchEnabled(false);
        setTouchChildren(false);
        if (appServices::b_isIPAD) gotoAndStop(2);
    });
}

gameMenu_70::gameMenu_70(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        // A value with no matching label, such as "menu" where the art has none, leaves the clip
        // on frame 1.
        if (hasLabel(globalSettings::bookToPlay)) gotoAndStop(globalSettings::bookToPlay);
    });
}

menu_AnimatingLogo_19::menu_AnimatingLogo_19(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        globalSettings::showAnimatingLogo = false;
    });
    // Going back to frame 1 runs its script again, so showAnimatingLogo is cleared after each
    // play-through as well.
    addFrameScript(lastFrame, [this] { gotoAndStop(1); });
}

debuggerDialog_4::debuggerDialog_4(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] {
        stop();
        setVisible(false);
    });
}

void registerMenuAreaClips(rt::ClassRegistry& registry) {
    registry.add<MummyMenu_Borders_17>("MummyMenu_Borders_17");
    registry.add<menucloud_15>("menucloud_15");
    registry.add<backButtonMenu2_53>("backButtonMenu2_53");
    registry.add<backButtonMenu_111>("backButtonMenu_111");
    registry.add<boaderipadiphone1_232>("boaderipadiphone1_232");
    registry.add<gameMenu_70>("gameMenu_70");
    registry.add<menu_AnimatingLogo_19>("menu_AnimatingLogo_19");
    registry.add<debuggerDialog_4>("debuggerDialog_4");
}
