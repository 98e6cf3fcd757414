// The downloader against a real HTTP server on loopback: the launch-count refusal, the
// cache-first rule and its force flag, the flat cache and its safe names, checked bodies,
// failures that keep the previous copy, and a downloader that goes mid-transfer.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crossCell/updater/downloadChecks.h"
#include "crossCell/updater/downloader.h"
#include "runtime/media/image/image_file.h"
#include "updates_fixture.h"

namespace updates::test {

std::string tinyPng() {
    rt::test::TempFolder folder;
    auto picture = rt::PixelImage::make(2, 2);
    picture->row(0)[0] = 0xffff0000u;
    const std::string path = (folder / "tiny.png").string();
    EXPECT_TRUE(rt::savePng(*picture, path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

class Downloads : public UpdatesTest {
protected:
    downloader fetcher{recorder};
};

// Before the third launch nothing is fetched or reported as cached; from the third on a
// cached file is reported inside the call, without a request, unless forced.
TEST_F(Downloads, TheLaunchCountAndTheCacheDecideWhetherToFetch) {
    ASSERT_TRUE(data.write("adImages/info.xml", "<old/>"));
    serve("/books/qe/info.xml", "<new/>");
    struct Case {
        unsigned launch;
        bool force;
        const char* report;  // reported inside download()
        int requests;
        const char* cachedAfter;
    };
    for (const Case& c : {Case{2, false, "problem", 0, "<old/>"}, Case{2, true, "problem", 0, "<old/>"},
                          Case{3, false, "downloaded", 0, "<old/>"}, Case{3, true, "", 1, "<new/>"}}) {
        SCOPED_TRACE(std::to_string(c.launch) + (c.force ? " forced" : ""));
        ASSERT_TRUE(data.write("adImages/info.xml", "<old/>"));
        globalSettings::launchNum = c.launch;
        recorder.reports.clear();
        const int before = hitsOf("/books/qe/info.xml");
        fetcher.download(server.url("/books/qe/info.xml"), "100", c.force);
        if (*c.report) {
            ASSERT_EQ(recorder.reports.size(), 1u);
            EXPECT_EQ(recorder.reports[0].kind, c.report);
            EXPECT_EQ(recorder.reports[0].id, "100");
            if (c.launch < 3) EXPECT_EQ(recorder.reports[0].text, "don't download");
            else EXPECT_EQ(recorder.reports[0].text, data.location("adImages/info.xml").value());
        } else {
            EXPECT_TRUE(recorder.reports.empty());
        }
        settle();
        EXPECT_EQ(hitsOf("/books/qe/info.xml") - before, c.requests);
        EXPECT_EQ(cached("info.xml").value_or("none"), c.cachedAfter);
        EXPECT_EQ(recorder.reports.size(), 1u);
    }
}

// A fetch that fails leaves the cached copy; the report names the platform's error.
TEST_F(Downloads, AFailedFetchKeepsThePreviousCopy) {
    ASSERT_TRUE(data.write("adImages/ad.xml", "<previous/>"));
    serve("/ad.xml", "server trouble", 500);
    fetcher.download(server.url("/ad.xml"), "101", true);
    settle();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].kind, "problem");
    EXPECT_EQ(recorder.reports[0].text.rfind("downloader:onDownload_IOErrorHandler :: HTTP status 500", 0), 0u)
        << recorder.reports[0].text;
    EXPECT_TRUE(fetcher.b_problemEncountered);
    EXPECT_EQ(cached("ad.xml").value_or("none"), "<previous/>");

    // Nothing listening at all.
    recorder.reports.clear();
    fetcher.download("http://127.0.0.1:" + std::to_string(rt::testing::deadLoopbackPort()) + "/ad.xml", "101", true);
    settle();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].text.rfind("downloader:onDownload_IOErrorHandler :: ", 0), 0u);
    EXPECT_EQ(cached("ad.xml").value_or("none"), "<previous/>");
}

// The cache is flat: two URLs ending in the same name share one file, the later one wins.
TEST_F(Downloads, TwoURLsWithOneFileNameShareTheCacheFile) {
    serve("/books/qe/ad1/thumb.png", "first");
    serve("/books/qe/ad2/thumb.png", "second");
    fetcher.download(server.url("/books/qe/ad1/thumb.png"), "a", true);
    settle();
    downloader other(recorder);
    other.download(server.url("/books/qe/ad2/thumb.png"), "b", true);
    settle();
    EXPECT_EQ(cached("thumb.png").value_or("none"), "second");
    EXPECT_EQ(fetcher.getFileContents().value_or("none"), "second");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "adImages/ad1"));
    // Downloads are marked to be left out of backups.
    EXPECT_TRUE(std::filesystem::exists(dataDir / "adImages/CACHEDIR.TAG"));
}

// A URL whose last segment is no safe file name fails cleanly: no request, no file, one
// report.
TEST_F(Downloads, AURLThatNamesNoSafeFileFailsCleanly) {
    for (const char* path : {"/books/", "/books/..", "/books/.", "/a%2F..%2F..%2Fevil", "/a%5c..%5cevil", ""}) {
        SCOPED_TRACE(path);
        recorder.reports.clear();
        fetcher.download(server.url(path), "x", true);
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].text, "downloader:downloaded file could not be saved");
        settle();
        EXPECT_EQ(recorder.reports.size(), 1u);
    }
    int requests = 0;
    for (auto& [path, count] : hits) requests += count;
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "adImages"));
    EXPECT_FALSE(std::filesystem::exists(dataDir.path().parent_path() / "evil"));
}

// A body that fails its owner's check never reaches the cache.
TEST_F(Downloads, ARefusedBodyLeavesThePreviousCopy) {
    const std::string good = tinyPng();
    ASSERT_TRUE(data.write("adImages/pic.png", good));
    fetcher.setBodyCheck(isPicture);
    for (const std::string& bad : {std::string("<html>not found</html>"), good.substr(0, good.size() / 2)}) {
        recorder.reports.clear();
        serve("/pic.png", bad);
        fetcher.download(server.url("/pic.png"), "pic", true);
        settle();
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].text, "downloader:downloaded file could not be saved");
        EXPECT_EQ(cached("pic.png").value_or("none"), good);
    }
    recorder.reports.clear();
    serve("/pic.png", good);
    ASSERT_TRUE(data.remove("adImages/pic.png"));
    fetcher.download(server.url("/pic.png"), "pic", false);
    settle();
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].kind, "downloaded");
    EXPECT_EQ(cached("pic.png").value_or("none"), good);
}

TEST_F(Downloads, GetFileContentsIsNoneBeforeAnyFile) {
    EXPECT_FALSE(fetcher.getFileContents());
    serve("/info.xml", "missing", 404);
    fetcher.download(server.url("/info.xml"), "100", true);
    settle();
    EXPECT_FALSE(fetcher.getFileContents());
}

// A downloader destroyed, or dropped, while its transfer runs reports nothing.
TEST_F(Downloads, ADownloaderThatGoesMidTransferReportsNothing) {
    serve("/info.xml", "<doc/>");
    fetcher.download(server.url("/info.xml"), "100", true);
    fetcher.destroy();
    {
        downloader dropped(recorder);
        dropped.download(server.url("/info.xml"), "100", true);
    }
    settle();
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_FALSE(cached("info.xml"));
}

}  // namespace
}  // namespace updates::test
