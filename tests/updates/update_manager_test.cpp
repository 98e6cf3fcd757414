// The update manager and its image loader: pictures and libraries of the install folder,
// pictures of the cache, assets built into the app by name, the entries' lifetimes, and the
// shell's content loader on top.

#include "crossCell/updater/contentLoader.h"
#include "crossCell/updater/updateManager.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/clip.h"
#include "updates_fixture.h"

namespace updates::test {
namespace {

class Manager : public UpdatesTest {
protected:
    Manager() {
        installDir.write("books/qe/gestures.png", tinyPng());
        installDir.write("files/panel.lib", "clip playtips frames=2\nend\nclip init_ad1_small frames=1\nend\n");
        EXPECT_TRUE(appPlatform::get().packages->load("files/panel.lib"));
    }
    updateManager manager{&recorder};
};

// Where a path leads: a file of the install folder wins over the built-in flag; a name of a
// built-in asset reports at once with its definition; a cache location is a picture; a path
// that is none of these ends silently.
TEST_F(Manager, EachKindOfPathLoadsFromItsPlace) {
    ASSERT_TRUE(data.write("adImages/thumb.png", tinyPng()));
    ASSERT_TRUE(data.write("adImages/notapicture.png", "<html/>"));
    struct Case {
        std::string path;
        bool builtIn;
        const char* kind;  // "" for no report
        bool hasObject;
        bool atOnce;
    };
    const Case cases[] = {
        {"books/qe/gestures.png", true, "done", true, false},
        {"books/qe/gestures.png", false, "done", true, false},
        {"init_ad1_small", true, "done", false, true},
        {"init_ad9_small", true, "", false, false},
        {data.location("adImages/thumb.png").value(), false, "done", true, false},
        {data.location("adImages/notapicture.png").value(), false, "problem", false, false},
        {data.location("adImages/missing.png").value(), false, "", false, false},
        {(installDir / "books/qe/gestures.png").string() + "/../gestures.png", false, "", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.builtIn ? " (built-in)" : ""));
        recorder.reports.clear();
        const std::string id = "id" + std::to_string(n++);
        manager.loadImage(c.path, id, c.builtIn);
        EXPECT_EQ(recorder.reports.size(), c.atOnce ? 1u : 0u);
        settle();
        if (!*c.kind) {
            EXPECT_TRUE(recorder.reports.empty());
            continue;
        }
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].kind, c.kind);
        EXPECT_EQ(recorder.reports[0].id, id);
        EXPECT_EQ(recorder.reports[0].hasObject, c.hasObject);
        if (c.atOnce) {
            EXPECT_EQ(recorder.reports[0].text, c.path);
        }
        if (std::string(c.kind) == "problem") {
            EXPECT_EQ(recorder.reports[0].text.rfind("downloader:ioErrorHandler: ", 0), 0u);
        }
        if (c.hasObject) {
            auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(manager.getAssets(id));
            ASSERT_TRUE(bitmap);
            EXPECT_TRUE(bitmap->smoothing());
        }
    }
}

// An entry's asset is there once its load completes and until it is unloaded.
TEST_F(Manager, AssetsAreThereFromCompletionToUnload) {
    manager.loadImage("books/qe/gestures.png", "tab1");
    EXPECT_FALSE(manager.getAssets("tab1"));
    settle();
    EXPECT_TRUE(manager.getAssets("tab1"));
    manager.unloadAdImages("tab1");
    EXPECT_FALSE(manager.getAssets("tab1"));
    EXPECT_EQ(manager.getIndexInList("tab1"), -1);

    recorder.reports.clear();
    manager.loadImage("books/qe/gestures.png", "tab2");
    manager.stopLoading();
    settle();
    EXPECT_FALSE(manager.getAssets("tab2"));
    EXPECT_EQ(manager.getIndexInList("tab2"), 0);
    EXPECT_TRUE(recorder.reports.empty());
}

// Pictures fetched through the manager must decode before they reach the cache.
TEST_F(Manager, DownloadedPicturesAreChecked) {
    serve("/ad/thumb.png", "<html>a captive portal</html>");
    manager.downloadImage(server.url("/ad/thumb.png"), true, "ad1_small");
    settle();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].kind, "problem");
    EXPECT_FALSE(data.exists("adImages/thumb.png"));

    recorder.reports.clear();
    serve("/ad/thumb.png", tinyPng());
    manager.downloadImage(server.url("/ad/thumb.png"), true, "ad1_small");
    settle();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].kind, "downloaded");
    EXPECT_EQ(recorder.reports[0].text, data.location("adImages/thumb.png").value());
}

// A client may end its manager from inside a report, synchronous or not.
TEST_F(Manager, AClientMayDestroyItsManagerInsideAReport) {
    struct Ending : Recorder {
        std::unique_ptr<updateManager> manager;
        void updateDone(std::shared_ptr<rt::DisplayObject> o, const std::string& id,
                        const std::optional<std::string>& d) override {
            Recorder::updateDone(o, id, d);
            manager.reset();
        }
        void problemError(const std::string& m, const std::string& id) override {
            Recorder::problemError(m, id);
            manager.reset();
        }
    };
    for (const char* path : {"init_ad1_small", "books/qe/gestures.png"}) {
        Ending client;
        client.manager = std::make_unique<updateManager>(&client);
        client.manager->loadImage(path, "x", true);
        settle();
        EXPECT_EQ(client.reports.size(), 1u);
        EXPECT_FALSE(client.manager);
    }
    Ending client;
    client.manager = std::make_unique<updateManager>(&client);
    globalSettings::launchNum = 1;
    client.manager->downloadImage(server.url("/x.png"), true, "x");
    EXPECT_EQ(client.reports.size(), 1u);
    EXPECT_FALSE(client.manager);
}

TEST_F(Manager, TheContentLoaderReportsToItsOwner) {
    std::vector<std::pair<bool, std::string>> calls;
    contentLoader loader(nullptr, [&](contentLoader* from, const std::string& message) {
        calls.emplace_back(from != nullptr, message);
    });
    loader.loadContent("files/panel.lib", "playtips", true);
    settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_EQ(calls[0].second, "");
    EXPECT_TRUE(loader.getAssets("playtips"));

    installDir.write("files/broken.lib", "clip playtips frames=oops\nend\n");
    loader.loadContent("files/broken.lib", "broken");
    settle();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].first);
    EXPECT_EQ(calls[1].second.rfind("downloader:ioErrorHandler: files/broken.lib", 0), 0u) << calls[1].second;
}

}  // namespace
}  // namespace updates::test
