// The cross-sell updater against a loopback update server: the shipped advertisement on the
// first launches, a newer document with its pictures and the cache on the next start, copies
// that are not taken, the shell's deadline with the background completion, built-in
// pictures, and the screen told when an advertisement's pictures are loaded.

#include "appbase/appServiceProvider.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "updates_fixture.h"

namespace updates::test {
namespace {

class Saves : public appServiceProvider {
public:
    void saveData() override { saved.push_back(globalSettings::adUpdated); }
    std::vector<double> saved;
};

class Screen : public crossSellScreen {
public:
    void adAssetsLoaded() override { ++loaded; }
    void problemLoading() override { ++problems; }
    int loaded = 0, problems = 0;
};

std::string ad(const std::string& id, const std::string& thumb, const std::string& large) {
    return "<ad id=\"" + id + "\"><link><![CDATA[http://www.pellowin.example/" + id +
           "]]></link><imageSize size=\"1\"><thumbImage>" + thumb + "</thumbImage><largeImage>" + large +
           "</largeImage></imageSize><imageSize "
           "size=\"2\"><thumbImage>x2.png</thumbImage><largeImage>y2.png</largeImage>"
           "</imageSize></ad>";
}
std::string document(const std::string& version, const std::string& format, const std::string& ads) {
    return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<crossSell version=\"" + version + "\" xmlFormatVersion=\"" + format +
           "\">" + ads + "</crossSell>";
}

class CrossSells : public UpdatesTest {
protected:
    CrossSells() : installation(appServices::install(saves)) {
        appServices::resetClassState();
        updatingCrossSells::resetClassState();
        globalSettings::restoreDefaults();
        resizeForAndroid::b_AndroidLabel = "android1";
        globalSettings::theURL = server.url("/vododeror/infant/");
        globalSettings::launchNum = 3;
        shipped = document("1.0", "2", ad("init_ad1", "books/qe/ad4/thumb401.png", "books/qe/ad4/large401.png"));
        installDir.write("books/qe/storybookandroid.xml", shipped);
        installDir.write("books/qe/ad4/thumb401.png", tinyPng());
        installDir.write("books/qe/ad4/large401.png", tinyPng());
        newer = document("2", "2", ad("ad7", "books/qe/ad7/thumb7.png", "books/qe/ad7/large7.png"));
    }
    ~CrossSells() override {
        updater.reset();
        appServices::resetClassState();
        updatingCrossSells::resetClassState();
        globalSettings::restoreDefaults();
        resizeForAndroid::b_AndroidLabel = "android";
    }
    void publish(const std::string& text, int status = 200) {
        serve("/vododeror/infant/books/qe/storybookandroid.xml", text, status);
    }
    void publishPictures() {
        serve("/vododeror/infant/books/qe/ad7/thumb7.png", tinyPng());
        serve("/vododeror/infant/books/qe/ad7/large7.png", tinyPng());
    }
    int pictureRequests() {
        return hitsOf("/vododeror/infant/books/qe/ad7/thumb7.png") +
               hitsOf("/vododeror/infant/books/qe/ad7/large7.png");
    }
    void start() {
        updater = std::make_unique<updatingCrossSells>(&install);
        settle();
    }
    std::vector<std::string> offered() const {
        std::vector<std::string> ids;
        for (const auto& entry : updater->getAdsLoaded()) ids.push_back(entry->id);
        return ids;
    }

    Saves saves;
    appServices::installation installation;
    std::string shipped, newer;
    std::unique_ptr<updatingCrossSells> updater;
};

using Ids = std::vector<std::string>;

// Before the third launch nothing is requested; at the deadline the shipped advertisement is
// offered with its install-folder pictures and version 1 is saved with the shipped text.
TEST_F(CrossSells, TheFirstLaunchesOfferTheShippedAdvertisement) {
    globalSettings::launchNum = 2;
    publish(newer);
    start();
    EXPECT_EQ(hitsOf("/vododeror/infant/books/qe/storybookandroid.xml"), 0);
    updater->runOutOftimetoLoadedXml("didn't have enough time to download");
    settle();
    EXPECT_EQ(offered(), Ids{"init_ad1"});
    EXPECT_TRUE(updater->b_fullyLoaded);
    EXPECT_EQ(updatingCrossSells::adXmlText, shipped);
    ASSERT_FALSE(saves.saved.empty());
    EXPECT_EQ(saves.saved.back(), 1.0);
    auto entry = updater->getAdsLoaded().at(0);
    EXPECT_TRUE(entry->internalAsset);
    EXPECT_EQ(entry->imageSmallAdAssetLocation, "books/qe/ad4/thumb401.png");

    // The screen asks for the pictures: both loaded from the install folder, then told at
    // once on a second ask.
    auto screen = std::make_shared<Screen>();
    updater->loadImagesForAd("init_ad1", screen);
    settle();
    EXPECT_EQ(screen->loaded, 1);
    EXPECT_TRUE(entry->imageSmallAdAsset && entry->imageLargeAdAsset);
    updater->loadImagesForAd("init_ad1_small", screen);
    EXPECT_EQ(screen->loaded, 2);
}

// A newer document is taken with both pictures, forced; the next start processes it again
// from the stored text and takes its pictures from the cache without a request.
TEST_F(CrossSells, ANewerDocumentIsTakenAndItsPicturesCached) {
    publish(newer);
    publishPictures();
    start();
    EXPECT_EQ(offered(), Ids{"ad7"});
    EXPECT_EQ(globalSettings::adUpdated, 2.0);
    EXPECT_EQ(updatingCrossSells::adXmlText, newer);
    EXPECT_EQ(pictureRequests(), 2);
    EXPECT_EQ(updater->getAdsLoaded().at(0)->theURL, "http://www.pellowin.example/ad7");

    updater.reset();
    globalSettings::launchNum = 4;
    start();
    EXPECT_EQ(offered(), Ids{"ad7"});
    EXPECT_EQ(pictureRequests(), 2);
}

// Copies that are not taken: the previous document (here the stored one) is processed.
TEST_F(CrossSells, CopiesThatAreNotTakenLeaveThePreviousDocument) {
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"format 1", document("3", "1", ad("ad9", "a.png", "b.png")), 200},
        {"not newer", document("1.0", "2", ad("ad9", "a.png", "b.png")), 200},
        {"not XML", "<html>", 200},
        {"missing", "", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        updatingCrossSells::adXmlText = shipped;
        globalSettings::adUpdated = 1;
        publish(c.body, c.status);
        start();
        updater->runOutOftimetoLoadedXml("didn't have enough time to download");
        settle();
        EXPECT_EQ(offered(), Ids{"init_ad1"});
        EXPECT_EQ(globalSettings::adUpdated, 1.0);
    }
}

// The deadline passes while the pictures download: the previous advertisement is offered at
// once, and the newer document completes in the background for the next start.
TEST_F(CrossSells, TheDeadlineFallsBackAndTheNewerDocumentCompletesInTheBackground) {
    rt::testing::Gate pictures;
    onRequest = [&](const std::string& path) {
        if (path.find("/ad7/") == std::string::npos) return;
        pictures.arrive();
        pictures.waitOpen(std::chrono::seconds(10));
    };
    publish(newer);
    publishPictures();
    updater = std::make_unique<updatingCrossSells>(&install);
    bool arrived = false;
    for (int i = 0; i < 1000 && !arrived; ++i) {
        stage.completions().drain();
        arrived = pictures.waitArrived(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(arrived);
    updater->runOutOftimetoLoadedXml("didn't have enough time to download");
    EXPECT_EQ(offered(), Ids{"init_ad1"});
    EXPECT_FALSE(updater->problemDownloadingXML);
    pictures.open();
    settle();
    EXPECT_EQ(offered(), Ids{"init_ad1"});
    EXPECT_EQ(globalSettings::adUpdated, 2.0);
    EXPECT_EQ(updatingCrossSells::adXmlText, newer);
}

// Built-in pictures, and a version-1 advertisement that has none.
TEST_F(CrossSells, VersionOneDocumentsTakeInstalledOrBuiltInPictures) {
    globalSettings::launchNum = 1;
    installDir.write("books/qe/storybookandroid.xml", document("1", "2", ad("init_ad2", "", "")));
    start();
    updater->runOutOftimetoLoadedXml("didn't have enough time to download", true);
    ASSERT_EQ(offered(), Ids{"init_ad2"});
    EXPECT_EQ(updater->getAdsLoaded().at(0)->imageSmallAdAssetLocation, "init_ad2_small");
    EXPECT_EQ(updater->getAdsLoaded().at(0)->imageLargeAdAssetLocation, "init_ad2_large");

    updater.reset();
    updatingCrossSells::adXmlText.clear();
    installDir.write("books/qe/storybookandroid.xml", document("1", "2", ad("other_ad", "a.png", "b.png")));
    start();
    updater->runOutOftimetoLoadedXml("didn't have enough time to download");
    EXPECT_FALSE(updater->b_fullyLoaded);
    EXPECT_TRUE(updater->problemDownloadingXML);
    EXPECT_TRUE(offered().empty());
}

// A picture that fails for a real reason abandons the newer document: the previous one is
// processed again; a picture that keeps failing does not loop for ever.
TEST_F(CrossSells, AFailingPictureFallsBackToThePreviousDocument) {
    publish(newer);
    serve("/vododeror/infant/books/qe/ad7/thumb7.png", tinyPng());
    serve("/vododeror/infant/books/qe/ad7/large7.png", "", 500);
    start();
    EXPECT_EQ(offered(), Ids{"init_ad1"});
    EXPECT_EQ(globalSettings::adUpdated, 1.0);
    EXPECT_EQ(updatingCrossSells::adXmlText, shipped);

    // The previous document is the newer one itself: each failure starts a fall-back, up to
    // the bound.
    updater.reset();
    updatingCrossSells::adXmlText = newer;
    globalSettings::adUpdated = 1;
    publish(newer);
    start();
    EXPECT_LE(hitsOf("/vododeror/infant/books/qe/ad7/large7.png"), 2 * (updatingCrossSells::maxPictureFallBacks + 2));
    EXPECT_FALSE(updater->b_fullyLoaded);
}

}  // namespace
}  // namespace updates::test
