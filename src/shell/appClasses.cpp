/*
 * Ties the names used in the content to the C++ classes that run them, and puts the app's
 * class-level state back between runs. registerAppClasses fills the registry, partly by itself and
 * partly through the register functions of the book, menu and voice code. resetAppClassState goes
 * through the classes in a fixed order, with the application object first and the settings last. A
 * new class usually needs a look at both functions: a name here if content places it, a reset
 * there if it keeps class-level fields.
 */
#include "shell/appClasses.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/hotSpotBalloonClip.h"
#include "book/hotSpotClip.h"
#include "book/narrationClip.h"
#include "book/pages/b1_s1_balloons2.h"
#include "book/pages/bookPages.h"
#include "book/pages/titleClips.h"
#include "book/pageTurnArrow.h"
#include "book/pageTurner.h"
#include "book/screenTouch.h"
#include "book/sparkleTouch.h"
#include "book/swipeEvent.h"
#include "book/sceneController.h"
#include "controls/autoPlayOption.h"
#include "controls/babygate.h"
#include "controls/backgroundMusicOption.h"
#include "controls/ctrlbutton.h"
#include "controls/homeOption.h"
#include "controls/modeButtons.h"
#include "controls/muteOption.h"
#include "controls/narratorOption.h"
#include "controls/settingsMenu.h"
#include "controls/userDetails.h"
#include "cover/closeAnimations.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/nativeAlert.h"
#include "crossCell/webViewPanel.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "info/showversionInfoFromScroller.h"
#include "runtime/display/symbol.h"
#include "shell/main.h"
#include "shell/menuAreaClips.h"
#include "appbase/resizeForAndroid.h"
#include "shell/returnToMenuOption2.h"
#include "sound/musicDelayClip.h"
#include "sound/titleTimeout.h"
#include "voice/myVoiceControls.h"

void registerAppClasses(rt::ClassRegistry& registry) {
    // The application object gets its own factory because it is made by main::create and must also
    // be handed to the screen fitting before the registry returns it. Each run of the factory
    // points mainAnimation at the newest object.
    registry.add("main", [](const rt::ClipInit& init) -> std::shared_ptr<rt::Clip> {
        auto app = main::create(init);
        // Screen fitting measures in the main animation's coordinates.
        resizeForAndroid::mainAnimation = app;
        return app;
    });
    registerMenuAreaClips(registry);
    // The string is what the content binds by, so renaming the C++ class must leave the string as
    // it is.
    registry.add<muteOption>("muteOption");
    registry.add<homeOption>("homeOption");
    registry.add<settingsMenu>("settingsMenu");
    registry.add<narratorOption>("narratorOption");
    registry.add<autoPlayOption>("autoPlayOption");
    registry.add<backgroundMusicOption>("backgroundMusicOption");
    registry.add<userDetails>("userDetails");
    registry.add<babygate>("babygate");
    registry.add<ctrlbutton>("ctrlbutton");
    registry.add<modeButtons>("modeButtons");
    registry.add<ModeButton>("ModeButton");
    registry.add<closeAnimations>("closeAnimations");
    registry.add<crossCellMenu>("crossCellMenu");
    registry.add<webViewPanel>("webViewPanel");
    registry.add<returnToMenuOption2>("returnToMenuOption2");
    registry.add<pageTurner>("pageTurner");
    // One class serves both arrows. The symbol name decides the Kind, which the plain form of add
    // has no way to pass, hence the two factories.
    registry.add(pageTurnArrow::previousSymbol, [](const rt::ClipInit& init) -> std::shared_ptr<rt::Clip> {
        return std::make_shared<pageTurnArrow>(init, pageTurnArrow::Kind::previous);
    });
    registry.add(pageTurnArrow::nextSymbol, [](const rt::ClipInit& init) -> std::shared_ptr<rt::Clip> {
        return std::make_shared<pageTurnArrow>(init, pageTurnArrow::Kind::next);
    });
    registry.add<sparkleTouch>("sparkleTouch");
    registry.add<screenTouch>("screenTouch");
    registerBookPages(registry);
    registerHotSpotClips(registry);
    registerNarrationClip(registry);
    registerTitleClips(registry);
    registerHotSpotClips(registry);
    registerHotSpotBalloonClip(registry);
    registerBalloonClip(registry);
    // The same class stands behind each name in its list, so a further name is added in
    // musicDelayClip and not here.
    for (const char* name : musicDelayClip::classNames) registry.add<musicDelayClip>(name);
    registerVoiceClasses(registry);
}

// Start and end both call this, so a reset may run twice with no app in between and has to cope
// with state that is already fresh.
void resetAppClassState() {
    // The services the application object made go first: their ends may still read the
    // flags and settings below.
    main::resetClassState();
    sceneController::resetClassState();
    pageTurner::resetClassState();
    swipeEvent::resetClassState();
    titleTimeout::resetClassState();
    closeAnimations::resetClassState();
    returnToMenuOption2::resetClassState();
    updatingCrossSells::resetClassState();
    playtipsloader::resetClassState();
    showversionInfoFromScroller::resetClassState();
    resizeForAndroid::resetClassState();
    appServices::resetClassState();
    nativeAlert::resetInstance();
    // Without this, values changed in one run, such as the time-outs typed on the engineering
    // screens, would carry over into the next start.
    globalSettings::restoreDefaults();
}
