// The app's structure: it reaches the host only through the platform struct, its class-level
// state is back to its start when it ends, and objects that hold others which can go first
// hold them weakly, with timers and loads that end with their owners.

#include <functional>

#include "app_host_support.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "book/sceneController.h"
#include "cover/closeAnimations.h"
#include "crossCell/updater/contentLoader.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "runtime/base/clock.h"
#include "runtime/content/packages.h"
#include "runtime/services/install_folder.h"
#include "appbase/appPlatform.h"
#include "runtime/display/symbol.h"
#include "sound/titleTimeout.h"

namespace app::test {
namespace {

using Structure = AppScenario;

// Another stage made after the host's is the process's newest stage; the app still runs on
// its host's stage (frame listeners, timers), so it reaches the menu as always.
TEST_F(Structure, TheAppRunsOnItsHostsStageWhateverStageIsNewest) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    rt::Stage decoy(std::make_unique<rt::VirtualClock>());
    ASSERT_EQ(rt::Stage::current(), &decoy);

    EXPECT_TRUE(run.reach("mommyMenu1", 8000));
    EXPECT_EQ(decoy.timers().size(), 0u);
    EXPECT_TRUE(run.app().thePlayTipsLoader);
}

// Every class with class-level fields resets its own; the app's end runs them all.
TEST_F(Structure, EveryClassLevelFieldIsBackToItsStartWhenTheAppEnds) {
    const std::pair<const char*, std::function<bool()>> atStart[] = {
        {"globalSettings", [] { return !globalSettings::b_LaunchedFromWobblet && globalSettings::launchNum == 0; }},
        {"appServices", [] { return !appServices::b_isIPAD; }},
        {"resizeForAndroid", [] { return !resizeForAndroid::b_isAndroid && !resizeForAndroid::sizeRecorded(); }},
        {"updatingCrossSells", [] { return !updatingCrossSells::b_loaded; }},
        {"playtipsloader", [] { return !playtipsloader::b_loaded && playtipsloader::playTipsText.empty(); }},
        {"main", [] { return !::main::bkgrndMusic && !::main::thesaveRetrieveDetails && ::main::themainmc.expired(); }},
        {"sceneController", [] { return !sceneController::thetitleTimeout; }},
        {"titleTimeout", [] { return !titleTimeout::b_timeout; }},
        {"closeAnimations", [] { return !closeAnimations::isClosed; }},
    };
    {
        Launch l = fixtureLaunch();
        l.device = "ipad";
        l.launchArgs = {"pellowin://wobblet"};
        AppRun run(l);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run.openBook1());
        // What no scenario here reaches by itself.
        titleTimeout::b_timeout = true;
        closeAnimations::isClosed = true;
        for (const auto& [name, fresh] : atStart) EXPECT_FALSE(fresh()) << name << " while the app runs";
    }
    for (const auto& [name, fresh] : atStart) EXPECT_TRUE(fresh()) << name << " after the app ended";
}

// The controller holds the book's time-out, and the time-out its controller: when the
// controller goes first (a book ended at its last page keeps its time-out), a time-out that
// fires reaches nothing; while it lives, the expiry reaches it.
TEST_F(Structure, ABookControllerMayGoWithItsTitleTimeoutPending) {
    for (const bool controllerLives : {true, false}) {
        SCOPED_TRACE(controllerLives ? "controller lives" : "controller gone");
        AppRun run(fixtureLaunch());
        ASSERT_TRUE(run);
        auto controller = sceneController::create(nullptr, std::static_pointer_cast<rt::Clip>(run.app().shared()), 7);
        ASSERT_TRUE(sceneController::thetitleTimeout);
        sceneController::thetitleTimeout->startTimer();
        ASSERT_TRUE(sceneController::thetitleTimeout->pending());
        if (!controllerLives) {
            controller->destroy(true);
            controller.reset();
        }
        run.advance(sceneController::thetitleTimeout->timeoutMs() + 100);
        EXPECT_TRUE(titleTimeout::b_timeout);
        // Only the controller's part of the expiry swallows the next start.
        EXPECT_EQ(titleTimeout::b_dontstartTimer, controllerLives);
    }
}

// A loader that goes while its package loads never reports; one that stays does.
TEST_F(Structure, ALoaderMayGoWithALoadInFlight) {
    rt::Stage stage(std::make_unique<rt::VirtualClock>());
    registerAppClasses(rt::ClassRegistry::global());
    auto packages = std::make_shared<rt::Packages>(fixture.path(), stage.completions());
    rt::InstallFolder install(fixture.path(), stage.completions());
    appPlatform platform;
    platform.installFolder = &install;
    appPlatform::install(platform);
    for (const bool loaderLives : {true, false}) {
        SCOPED_TRACE(loaderLives ? "loader lives" : "loader gone");
        int reports = 0;
        std::unique_ptr<contentLoader> loader;
        loader = std::make_unique<contentLoader>(packages, [&](contentLoader* from, const std::string& message) {
            ++reports;
            EXPECT_EQ(from, loader.get());
            EXPECT_EQ(message, "");
        });
        loader->loadContent("files/tabControls.lib", "playtips", true);
        if (!loaderLives) loader.reset();
        stage.completions().waitIdle(std::chrono::seconds(10));
        stage.runFrame();
        EXPECT_EQ(reports, loaderLives ? 1 : 0);
        if (loader) {
            EXPECT_TRUE(loader->getAssets("playtips"));
        }
    }
}

// The closed-cover object is on a frame of the main animation and outlives the book's
// controller: its reference to the controller ends with the controller.
TEST_F(Structure, TheClosedCoverObjectOutlivesItsController) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.openBook1());
    auto close = std::dynamic_pointer_cast<closeAnimations>(run.child("closeDialogGame1"));
    ASSERT_TRUE(close);
    ASSERT_EQ(close->thescenecontroller.lock(), run.app().mySceneController);

    run.app().mySceneController.reset();
    EXPECT_TRUE(close->thescenecontroller.expired());
    close->OpenClose(true);
    EXPECT_TRUE(close->visible());
}

}  // namespace
}  // namespace app::test
