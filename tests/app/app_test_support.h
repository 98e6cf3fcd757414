#pragma once
// Shared pieces of the app's unit tests: a stage on a virtual clock, a temporary folder,
// the debug log kept in memory, and the app's class-level state put back to its start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"
#include "shell/globalSettings.h"
#include "shell/mainServices.h"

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
        globalSettings::restoreDefaults();
        updatingCrossSells::adXmlText.clear();
        playtipsloader::playTipsText.clear();
        mainServices::reset();
        rt::Log::instance().toNowhere();
        rt::Log::instance().keepInMemory(true);
        rt::Log::instance().clearMemory();
    }
    ~AppTest() override {
        mainServices::reset();
        rt::Log::instance().keepInMemory(false);
        rt::Log::instance().toStderr();
    }
    bool logged(std::string_view fragment) const { return rt::Log::instance().contains(fragment); }
};

// An app test with a stage of 320 x 480 on a virtual clock.
class StageAppTest : public AppTest {
protected:
    StageAppTest() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{320, 480, 24, 7}), driver(stage) {}

    rt::Stage stage;
    rt::StageDriver driver;
};

}  // namespace app::test
