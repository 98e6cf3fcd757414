#pragma once
// The app on the headless host, for scenario tests: an install folder (the build's real one,
// or the fixture's small main animation with the build's documents, fonts and sounds), a
// fresh data folder, and helpers to move the clock, find children and tap them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "host/headless_host.h"
#include "host/storybook_app.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/services/device.h"
#include "runtime/services/record_store.h"
#include "runtime/services/recording_system.h"
#include "shell/main.h"

namespace app::test {

inline std::filesystem::path buildInstallDir() { return std::filesystem::path(STORYBOOK_BINARY_DIR) / "install"; }

// The real content is there once main.lib has been installed by the build.
inline bool realContentInstalled() { return host::storybookAppInstalled(buildInstallDir()); }

// An install folder of the fixture's libraries (tests/app/fixture) with the build's shipped
// documents, fonts and sounds.
class FixtureInstall {
public:
    FixtureInstall() {
        namespace fs = std::filesystem;
        const fs::path fixture = fs::path(STORYBOOK_SOURCE_DIR) / "tests/app/fixture";
        fs::copy(fixture, folder_.path(), fs::copy_options::recursive);
        for (const char* part : {"books", "fonts", "sounds"})
            if (fs::exists(buildInstallDir() / part))
                fs::create_directory_symlink(buildInstallDir() / part, folder_.path() / part);
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;
};

struct Launch {
    std::filesystem::path installDir;
    std::filesystem::path dataDir;
    int width = 320, height = 480;
    std::string device;  // an emulated profile; empty: the desktop's
    std::vector<std::string> launchArgs;
    bool engineering = false;
    std::optional<std::string> camera;  // as --camera; unset: none
    std::string updateServer;           // as --update-server; empty: the settings' server
    // The in-app web view is the build's browser helper instead of the host's scripted
    // stand-in (as --web-helper), through this proxy when it is not empty (as --web-proxy).
    bool webHelper = false;
    std::string webProxy;
    // Unset, a data folder without a settings record gets one that says the first start is
    // over, so that the play tips dialog of a first start does not cover the menu.
    bool firstStart = false;
};

// A settings record that holds only the end of the first start.
inline void recordPastFirstStart(const std::filesystem::path& dataDir) {
    if (std::filesystem::exists(dataDir / "records")) return;
    rt::RecordStore store(dataDir / "records");
    if (auto record = store.open("storybookinfo")) {
        record->set("obj", rt::Value(rt::Value::Map{{"b_firstTimeStarted", rt::Value(false)}}));
        EXPECT_TRUE(record->flush());
        record->close();
    }
}

// One run of the app on the headless host.
class AppRun {
public:
    explicit AppRun(const Launch& launch) {
        if (!launch.firstStart) recordPastFirstStart(launch.dataDir);
        host::HostSetup s;
        s.width = launch.width;
        s.height = launch.height;
        s.device = launch.device.empty() ? rt::desktopDeviceProfile() : *rt::emulatedDeviceProfile(launch.device);
        s.installDir = launch.installDir;
        s.dataDir = launch.dataDir;
        s.launchArgs = launch.launchArgs;
        s.camera = launch.camera;
        s.webHelper = launch.webHelper;
        s.webProxy = launch.webProxy;
        s.webHelperProgram = std::filesystem::path(STORYBOOK_BINARY_DIR) / "storybook-web";
        auto h = host::HeadlessHost::create(
            s, host::storybookAppEntry({launch.engineering, "main.lib", launch.updateServer}));
        EXPECT_TRUE(h) << h.error();
        if (h) host_ = std::move(h.value());
    }
    ~AppRun() {
        // The tree goes with the host; nothing of the app outlives it.
        host_.reset();
    }

    explicit operator bool() const { return host_ != nullptr; }
    host::HeadlessHost& host() { return *host_; }
    rt::Stage& stage() { return host_->stage(); }
    ::main& app() { return *std::static_pointer_cast<::main>(host_->rootClip()); }
    double nowMs() { return stage().nowMs(); }
    int frame() { return app().currentFrame(); }
    std::string label() { return app().currentLabel(); }

    void advance(double ms) { host_->advance(ms); }
    // One frame period at a time until the predicate holds; false after maxMs.
    bool advanceUntil(const std::function<bool()>& done, double maxMs) {
        const double period = 1000.0 / stage().frameRate();
        for (double waited = 0; !done(); waited += period) {
            if (waited > maxMs || host_->quitRequested()) return done();
            advance(period);
        }
        return true;
    }
    bool reach(const std::string& label, double maxMs = 10000) {
        return advanceUntil([&] { return this->label() == label; }, maxMs);
    }
    // From the start to book 1's first page in a reading mode ("but_read": "ReadToMe",
    // "but_play": "PlayToMe"): the book choice, then the mode.
    bool openBook1(const std::string& mode = "but_read") {
        if (!reach("mommyMenu1", 8000)) return false;
        tap("playGame1");
        if (!reach("mommyMenu2", 2000)) return false;
        tap(mode);
        return reach("game1", 2000);
    }

    // A child of the main animation and the centre of its drawing on the display.
    std::shared_ptr<rt::DisplayObject> child(const std::string& name) { return app().childByName(name); }
    rt::Point centreOf(const std::string& name) {
        auto c = child(name);
        if (!c) return {-1, -1};
        const rt::Rect r = c->bounds(stage().root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A point of a child's drawing on the display, by fractions of its box (0.5, 0.5: the centre).
    rt::Point pointOf(const std::string& name, double fx, double fy) {
        auto c = child(name);
        if (!c) return {-1, -1};
        const rt::Rect r = c->bounds(stage().root().get());
        return {r.x + r.width * fx, r.y + r.height * fy};
    }
    // Presses and releases on a child (by default at its centre), then lets a frame pass so
    // the input lands.
    void tap(const std::string& name, double fx = 0.5, double fy = 0.5) {
        const rt::Point p = pointOf(name, fx, fy);
        ASSERT_GE(p.x, 0) << "no child " << name;
        stage().queueTouch(0, p, rt::TouchPhase::Press);
        stage().queueTouch(0, p, rt::TouchPhase::Release);
        advance(1000.0 / stage().frameRate());
    }
    void key(int code) {
        stage().queueKey(code);
        advance(1000.0 / stage().frameRate());
    }
    bool quit() { return host_->system().quitCount() > 0; }

private:
    std::unique_ptr<host::HeadlessHost> host_;
};

// App tests over the headless host, each with a fresh data folder.
class AppScenario : public AppTest {
protected:
    Launch fixtureLaunch(int width = 320, int height = 480) {
        Launch l;
        l.installDir = fixture.path();
        l.dataDir = data.path();
        l.width = width;
        l.height = height;
        l.firstStart = firstStart;
        return l;
    }
    Launch realLaunch(int width = 480, int height = 800) {
        Launch l = fixtureLaunch(width, height);
        l.installDir = buildInstallDir();
        return l;
    }

    FixtureInstall fixture;
    TempFolder data;
    // The launches are the app's first start (see Launch::firstStart).
    bool firstStart = false;
};

}  // namespace app::test
