#pragma once
// Shared pieces of the app's unit tests: a stage on a virtual clock, a temporary folder,
// the debug log kept in memory, and the app's class-level state put back to its start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"
#include "shell/appClasses.h"

namespace app::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "storybook-app-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every app test starts from a first run: default settings, no stored documents, no
// application services installed, and log lines kept for reading.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
        resetAppClassState();
        rt::Log::instance().toNowhere();
        rt::Log::instance().keepInMemory(true);
        rt::Log::instance().clearMemory();
    }
    ~AppTest() override {
        resetAppClassState();
        rt::Log::instance().keepInMemory(false);
        rt::Log::instance().toStderr();
    }
    bool logged(std::string_view fragment) const { return rt::Log::instance().contains(fragment); }
};

// An app test with a stage of 320 x 480 on a virtual clock.
class StageAppTest : public AppTest {
protected:
    StageAppTest() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{320, 480, 24, 7}), driver(stage) {
        // The app reaches the stage (its timers, its random numbers) through the platform.
        appPlatform platform;
        platform.stage = &stage;
        appPlatform::install(std::move(platform));
    }
    ~StageAppTest() override {
        resetAppClassState();
        appPlatform::clear();
    }

    rt::Stage stage;
    rt::StageDriver driver;
};

}  // namespace app::test
