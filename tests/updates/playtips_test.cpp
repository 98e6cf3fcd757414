// The play-tips loader against a loopback update server: the shipped document on the first
// launches, a newer document of format 2 with its pictures, copies that are not taken, the
// early completion that lets later pictures reuse the cache, damaged copies, the deadline.

#include "appbase/appServiceProvider.h"
#include "appbase/appServices.h"
#include "crossCell/updater/downloader.h"
#include "info/playtipsloader.h"
#include "updates_fixture.h"

namespace updates::test {
namespace {

class Saves : public appServiceProvider {
public:
    void saveData() override { saved.push_back(globalSettings::playTipsUpdated); }
    std::vector<double> saved;
};

std::string document(const std::string& version, const std::string& format, const std::string& tabs) {
    return "<?xml version=\"1.0\"?>\n<playtips version=\"" + version + "\" xmlFormatVersion=\"" + format + "\">" +
           tabs + "<closeButton>CLOSE</closeButton></playtips>";
}
std::string tab(int id, const std::string& image = "", bool ipadOnly = false) {
    return "<tab id=\"" + std::to_string(id) + "\"" + (ipadOnly ? " ipadOnly=\"1\"" : "") + "><name>Tab " +
           std::to_string(id) + "</name><content><![CDATA[<p>Text</p>]]></content>" +
           (image.empty() ? "" : "<image><![CDATA[" + image + "]]></image>") + "</tab>";
}

class PlayTips : public UpdatesTest {
protected:
    PlayTips() : installation(appServices::install(saves)) {
        appServices::resetClassState();
        playtipsloader::resetClassState();
        globalSettings::restoreDefaults();
        globalSettings::Language = "qe";
        globalSettings::theURL = server.url("/vododeror/infant/");
        globalSettings::launchNum = 3;
        shipped = document("1.0", "2", tab(1) + tab(2, "books/qe/gestures.png", true) + tab(3));
        installDir.write("books/qe/info.xml", shipped);
        installDir.write("books/qe/gestures.png", tinyPng());
    }
    ~PlayTips() override {
        loader.reset();
        appServices::resetClassState();
        playtipsloader::resetClassState();
        globalSettings::restoreDefaults();
    }
    void publish(const std::string& text) { serve("/vododeror/infant/books/qe/info.xml", text); }
    void publishPicture(const std::string& name, const std::string& bytes) {
        serve("/vododeror/infant/books/qe/" + name, bytes);
    }
    int pictureRequests(const std::string& name) { return hitsOf("/vododeror/infant/books/qe/" + name); }
    void start() {
        loader = std::make_unique<playtipsloader>(&install);
        settle();
    }

    Saves saves;
    appServices::installation installation;
    std::string shipped;
    std::unique_ptr<playtipsloader> loader;
};

// Before the third launch the refusal comes at once: the shipped document is used, version
// 1 stays and is saved by the completion that tab 1 runs.
TEST_F(PlayTips, TheFirstLaunchesUseTheShippedDocument) {
    globalSettings::launchNum = 1;
    publish(document("2", "2", tab(1)));
    start();
    EXPECT_TRUE(playtipsloader::b_loaded);
    EXPECT_EQ(playtipsloader::playTipsText, shipped);
    EXPECT_EQ(globalSettings::playTipsUpdated, 1.0);
    ASSERT_FALSE(saves.saved.empty());
    EXPECT_EQ(saves.saved.back(), 1.0);
    EXPECT_EQ(hitsOf("/vododeror/infant/books/qe/info.xml"), 0);
}

// A newer document of format 2 is taken with its pictures; the iPad-only picture only on an
// iPad; a tab without a picture before the pictured ones completes at once, so the later
// picture requests go without force.
TEST_F(PlayTips, ANewerDocumentIsTakenWithItsPictures) {
    for (const bool ipad : {false, true}) {
        SCOPED_TRACE(ipad ? "iPad" : "not an iPad");
        appServices::b_isIPAD = ipad;
        globalSettings::playTipsUpdated = 1;
        playtipsloader::playTipsText.clear();
        saves.saved.clear();
        const std::string newer =
            document("2", "2", tab(1) + tab(2, "books/qe/gestures2.png", true) + tab(3, "books/qe/tips3.png"));
        publish(newer);
        publishPicture("gestures2.png", tinyPng());
        publishPicture("tips3.png", tinyPng());
        const int before2 = pictureRequests("gestures2.png");
        start();
        EXPECT_EQ(playtipsloader::playTipsText, newer);
        EXPECT_EQ(globalSettings::playTipsUpdated, 2.0);
        ASSERT_FALSE(saves.saved.empty());
        EXPECT_EQ(saves.saved.front(), 2.0);
        EXPECT_EQ(pictureRequests("gestures2.png") - before2, ipad ? 1 : 0);
        EXPECT_TRUE(data.exists("adImages/tips3.png"));
        ASSERT_EQ(loader->imagesList.size(), ipad ? 2u : 1u);

        int calls = 0;
        loader->loadContent([&] { ++calls; });
        settle();
        EXPECT_EQ(calls, ipad ? 2 : 1);
        EXPECT_TRUE(loader->getAssets("tab3"));
    }
}

// Copies that are not taken leave the previous document in force and its version.
TEST_F(PlayTips, CopiesThatAreNotTakenLeaveThePreviousDocument) {
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"format 1", document("2", "1", tab(1)), 200},
        {"not newer", document("1.0", "2", tab(1)), 200},
        {"not XML", "<html><body>Welcome to the hotel network", 200},
        {"not found", "", 404},
        {"server error", "", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalSettings::playTipsUpdated = 1;
        playtipsloader::playTipsText.clear();
        serve("/vododeror/infant/books/qe/info.xml", c.body, c.status);
        start();
        EXPECT_EQ(playtipsloader::playTipsText, shipped);
        EXPECT_EQ(globalSettings::playTipsUpdated, 1.0);
        EXPECT_EQ(loader->s_previousXML, shipped);
    }
    // The refused bodies never replaced the cache's copy.
    EXPECT_NE((data.read("adImages/info.xml") ? data.read("adImages/info.xml").value() : std::string()),
              "<html><body>Welcome to the hotel network");
}

// The shell's deadline after a completed newer document processes the newer one again.
TEST_F(PlayTips, TheDeadlineKeepsTheLastCompletedDocument) {
    const std::string newer = document("2", "2", tab(1));
    publish(newer);
    start();
    ASSERT_EQ(globalSettings::playTipsUpdated, 2.0);
    loader->runOutOftimetoLoadedXml("ran out of time");
    EXPECT_EQ(playtipsloader::playTipsText, newer);
    EXPECT_EQ(loader->s_previousXML, newer);
}

// The restored text (from the settings record) is kept over the shipped one.
TEST_F(PlayTips, ARestoredDocumentIsKept) {
    const std::string restored = document("2", "2", tab(1));
    playtipsloader::playTipsText = restored;
    globalSettings::playTipsUpdated = 2;
    globalSettings::launchNum = 1;
    start();
    EXPECT_EQ(playtipsloader::playTipsText, restored);
    EXPECT_EQ(globalSettings::playTipsUpdated, 2.0);
}

TEST_F(PlayTips, LoadContentWithNoPicturesCallsOnceAtOnce) {
    globalSettings::launchNum = 1;
    start();
    ASSERT_TRUE(loader->imagesList.empty());
    int calls = 0;
    loader->loadContent([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    settle();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace updates::test
