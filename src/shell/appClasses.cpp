#include "shell/appClasses.h"

#include "book/pages/bookPages.h"
#include "controls/homeOption.h"
#include "controls/muteOption.h"
#include "controls/settingsMenu.h"
#include "cover/closeAnimations.h"
#include "crossCell/crossCellMenu.h"
#include "runtime/display/symbol.h"
#include "shell/main.h"
#include "shell/menuAreaClips.h"
#include "shell/resizeForAndroid.h"
#include "shell/returnToMenuOption2.h"

void registerAppClasses(rt::ClassRegistry& registry) {
    registry.add("main", [](const rt::ClipInit& init) -> std::shared_ptr<rt::Clip> {
        auto app = std::make_shared<main>(init);
        // Screen fitting measures in the main animation's coordinates.
        resizeForAndroid::mainAnimation = app;
        return app;
    });
    registerMenuAreaClips(registry);
    registry.add<muteOption>("muteOption");
    registry.add<homeOption>("homeOption");
    registry.add<settingsMenu>("settingsMenu");
    registry.add<closeAnimations>("closeAnimations");
    registry.add<crossCellMenu>("crossCellMenu");
    registry.add<returnToMenuOption2>("returnToMenuOption2");
    registerBookPages(registry);
}
