#pragma once
// The information panel of the book-choice screen on the real content: starts on a data
// folder of the test's (a phone or an iPad description), the panel's parts, taps on them, and
// a data folder that holds a newer completed play-tips document, as an update leaves it.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_host_support.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "info/ipadInfo.h"
#include "info/playtipsloader.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace app::test {

class InfoPanelRoad : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    // A start on the data folder as far as the book-choice screen, its first frame run; the
    // panel has been set up, its button not armed yet.
    // beforeMenu runs once the app is made, before the screen is entered.
    void launch(const std::string& device = "android", int width = 480, int height = 800,
                const std::function<void()>& beforeMenu = {}) {
        run.reset();
        resetAppClassState();
        Launch l = realLaunch(width, height);
        l.device = device;
        l.dataDir = dataFolder->path();
        l.firstStart = true;
        run = std::make_unique<AppRun>(l);
        ASSERT_TRUE(*run);
        if (beforeMenu) beforeMenu();
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        ASSERT_TRUE(panel());
    }
    // As launch, then past the information button's arming.
    void launchArmed(const std::string& device = "android", int width = 480, int height = 800) {
        launch(device, width, height);
        run->advance(ipadInfo::armingDelayMs + 100);
    }
    // Leaves a newer document of this version in the data folder as the completion step of an
    // update does: its text and version in the settings record.
    void storeNewerDocument(const std::string& document, double version) {
        launch();
        playtipsloader::playTipsText = document;
        globalSettings::playTipsUpdated = version;
        appServices::saveData();
    }
    // A data folder never used: the next launch is a first start.
    void freshData() {
        run.reset();
        dataFolder = std::make_unique<TempFolder>();
    }
    // A data folder at its first start that already holds this play-tips document, as a
    // restored settings record gives it.
    void firstStartWithDocument(const std::string& document, double version) {
        freshData();
        rt::RecordStore store(dataFolder->path() / "records");
        auto record = store.open("storybookinfo");
        ASSERT_TRUE(record);
        record->set("obj", rt::Value(rt::Value::Map{{"playTipsText", rt::Value(document)},
                                                    {"playTipsUpdated", rt::Value(version)}}));
        ASSERT_TRUE(record->flush());
        record->close();
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }

    std::shared_ptr<ipadInfo> panel() { return run->app().msgGestureDiag; }
    rt::Clip& panelClip() { return *panel()->themc; }
    int panelFrame() { return panel()->themc->currentFrame(); }
    std::shared_ptr<rt::Clip> inPanel(const std::string& name) { return panel()->themc->child<rt::Clip>(name); }
    std::shared_ptr<rt::TextBox> textOf(const std::shared_ptr<rt::Clip>& clip) {
        return clip ? clip->child<rt::TextBox>("theTextBox") : nullptr;
    }
    // The HTML text of the page's scroller, or of the dialog's box on frame 2.
    std::string pageText() {
        auto scroller = inPanel("scroller_" + std::to_string(panelFrame() - 2));
        auto area = scroller ? scroller->child<rt::Clip>("scrollArea") : nullptr;
        auto box = area ? area->child<rt::TextBox>("txt") : panelClip().child<rt::TextBox>("txt");
        return box ? box->htmlText() : "(no text)";
    }
    // The captions of the visible tab buttons, left to right.
    std::vector<std::string> visibleTabs() {
        std::vector<std::pair<double, std::string>> found;
        for (int k = 1; k <= 3; ++k) {
            auto tab = inPanel("tab" + std::to_string(k));
            if (tab && tab->visible()) found.emplace_back(tab->x(), textOf(tab) ? textOf(tab)->text() : "");
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> captions;
        for (auto& f : found) captions.push_back(f.second);
        return captions;
    }

    rt::Point centreOf(const rt::DisplayObject& object) {
        const rt::Rect r = object.bounds(run->stage().root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapAt(rt::Point p) {
        run->stage().queueTouch(0, p, rt::TouchPhase::Press);
        run->stage().queueTouch(0, p, rt::TouchPhase::Release);
        frame();
    }
    void tapOn(const std::shared_ptr<rt::DisplayObject>& object) {
        ASSERT_TRUE(object);
        tapAt(centreOf(*object));
    }
    void tapInfo() { tapOn(run->child("info")); }

    std::unique_ptr<TempFolder> dataFolder = std::make_unique<TempFolder>();
    std::unique_ptr<AppRun> run;
};

}  // namespace app::test
