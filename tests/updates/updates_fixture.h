#pragma once
// The app's platform for the update machinery, made real: an install folder and a private
// folder in fresh temporary folders, the packages, the HTTP client, the background worker,
// and a loopback HTTP server whose files the tests set. Reports are collected in order.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "crossCell/updater/updateCallBack.h"
#include "runtime/base/log.h"
#include "runtime/content/packages.h"
#include "runtime/display/stage.h"
#include "runtime/services/background_worker.h"
#include "runtime/services/http_client.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/private_folder.h"
#include "services/loopback_server.h"
#include "support/temp_folder.h"

namespace updates::test {

struct Report {
    std::string kind;  // "downloaded", "done", "problem"
    std::string text;  // the location, the definition or the message
    std::string id;
    bool hasObject = false;
};

class Recorder : public updateCallBack, public downloadReceiver {
public:
    void updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                    const std::optional<std::string>& definition) override {
        reports.push_back({"done", definition.value_or(""), id, loaded != nullptr});
        lastObject = loaded;
    }
    void downloadingDone(const std::string& location, const std::string& id, bool) override {
        reports.push_back({"downloaded", location, id});
    }
    void imageDownloaded(const std::string& location, const std::string& id) override {
        reports.push_back({"downloaded", location, id});
    }
    void problemError(const std::string& message, const std::string& id) override {
        reports.push_back({"problem", message, id});
    }
    std::vector<Report> reports;
    std::shared_ptr<rt::DisplayObject> lastObject;
};

class UpdatesTest : public ::testing::Test {
protected:
    UpdatesTest() {
        rt::Log::instance().toNowhere();
        globalSettings::launchNum = 3;
        server.routes().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            if (onRequest) onRequest(req.path);
            std::lock_guard lock(filesMutex);
            ++hits[req.path];
            auto file = files.find(req.path);
            if (file == files.end()) {
                res.status = 404;
                return;
            }
            res.status = file->second.first;
            res.set_content(file->second.second, "application/octet-stream");
        });
        EXPECT_TRUE(server.start());
        appPlatform platform;
        platform.stage = &stage;
        platform.installFolder = &install;
        platform.dataFolder = &data;
        platform.packages = std::make_shared<rt::Packages>(installDir.path(), stage.completions());
        platform.http = std::make_shared<rt::HttpClient>(stage.completions());
        platform.worker = std::make_shared<rt::BackgroundWorker>();
        appPlatform::install(platform);
    }
    ~UpdatesTest() override {
        appPlatform::clear();
        globalSettings::launchNum = 0;
    }

    void serve(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(filesMutex);
        files[path] = {status, std::move(body)};
    }
    int hitsOf(const std::string& path) {
        std::lock_guard lock(filesMutex);
        return hits[path];
    }
    // Lets every transfer, check and decode in flight land, and runs their reports.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            stage.completions().waitIdle(std::chrono::seconds(20));
            if (stage.completions().drain() == 0 && stage.completions().inFlight() == 0) return;
        }
    }
    std::optional<std::string> cached(const std::string& name) {
        auto text = data.read("adImages/" + name);
        if (!text) return std::nullopt;
        return text.value();
    }

    rt::test::TempFolder installDir, dataDir;
    rt::Stage stage{std::make_unique<rt::VirtualClock>()};
    rt::InstallFolder install{installDir.path(), stage.completions()};
    rt::PrivateFolder data{dataDir.path()};
    rt::testing::LoopbackServer server;
    std::mutex filesMutex;
    std::map<std::string, std::pair<int, std::string>> files;
    std::map<std::string, int> hits;
    // Called on the server's thread before each answer (set it before the first request).
    std::function<void(const std::string& path)> onRequest;
    Recorder recorder;
};

// A small PNG: 2 x 2 pixels.
std::string tinyPng();

}  // namespace updates::test
