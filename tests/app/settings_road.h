#pragma once
// The parent's road to the settings on the real content: the book-choice screen with the
// sound and home toggles, the reading-mode screen with the settings menu, its toggles and
// the child's name box, and restarts on the same data folder.

#include <memory>
#include <string>

#include "app_host_support.h"
#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "controls/settingsMenu.h"
#include "runtime/display/touch.h"
#include "runtime/media/sound/sound_system.h"

namespace app::test {

class SettingsRoad : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    // A start on the test's data folder, as far as the book-choice screen, its toggles set up.
    void launch() {
        run.reset();
        resetAppClassState();
        run = std::make_unique<AppRun>(realLaunch());
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        frame();
    }
    void toReadingMode(const char* bookButton = "playGame1") {
        run->tap(bookButton);
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        frame();
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }

    std::shared_ptr<settingsMenu> menu() {
        return std::dynamic_pointer_cast<settingsMenu>(run->child("theSettingsMenu"));
    }
    std::shared_ptr<rt::Clip> inPanel(const std::string& name) {
        auto m = menu();
        auto panel = m ? m->child<rt::Clip>("settings") : nullptr;
        return panel ? panel->child<rt::Clip>(name) : nullptr;
    }
    std::string look(const std::string& toggle) {
        auto clip = inPanel(toggle);
        return clip ? clip->currentLabel() : "(missing)";
    }
    std::string lookOf(const std::string& childOfMain) {
        auto clip = std::dynamic_pointer_cast<rt::Clip>(run->child(childOfMain));
        return clip ? clip->currentLabel() : "(missing)";
    }

    rt::Point centreOf(const rt::DisplayObject& object) {
        const rt::Rect r = object.bounds(run->stage().root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void touch(rt::Point p, rt::TouchPhase phase) { run->stage().queueTouch(0, p, phase); }
    void tapAt(rt::Point p) {
        touch(p, rt::TouchPhase::Press);
        touch(p, rt::TouchPhase::Release);
        frame();
    }
    void tapOn(const std::shared_ptr<rt::DisplayObject>& object) {
        ASSERT_TRUE(object);
        tapAt(centreOf(*object));
    }

    void tapOpener() { tapOn(menu()->childByName("but_settings")); }
    // Opens (or closes) the menu and waits for the run's end.
    void openOrClose() {
        ASSERT_TRUE(menu());
        const bool wasOpen = menu()->isOpen;
        tapOpener();
        const int end = wasOpen ? 1 : settingsMenu::openedFrame;
        ASSERT_TRUE(run->advanceUntil([&] { return menu()->currentFrame() == end && !menu()->isAnimating; }, 3000));
        ASSERT_NE(menu()->isOpen, wasOpen);
    }

    static float masterVolume() {
        auto* sound = appPlatform::get().sound;
        return sound ? sound->mixer().masterVolume() : -1.0f;
    }

    std::unique_ptr<AppRun> run;
};

}  // namespace app::test
