// Every way the update server or the network can fail, against both updaters: each ends
// with the previous document in force, the cache not holding the bad copy, and nothing
// left waiting.

#include <thread>

#include "appbase/appServiceProvider.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "services/test_certificate.h"
#include "updates_fixture.h"

namespace updates::test {
namespace {

using namespace std::chrono_literals;
using rt::testing::RawLoopbackServer;

// One way to fail, with how to stage it. Entries are filled by position, so the order of the
// fields matters to the table below. When several are set, aim() takes raw first, then
// untrustedTls, then deadPort, and only then status and body.
struct Fault {
    const char* what;
    // Answers one connection on the raw server (the document's URL points there), or, when
    // empty, the document is served by the HTTP server with `status` and `body`.
    RawLoopbackServer::Serve raw;
    int status = 200;
    std::string body;
    bool deadPort = false;
    // The documents are served over HTTPS with a certificate nobody trusts.
    bool untrustedTls = false;
};

// The length is what the response promises, which need not match what is then sent; the cut body
// relies on that.
std::string head(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// Version 5 in format 2 would replace the shipped version 1.0 if it ever arrived whole. A fault
// that let it through would therefore show up as a changed text and version.
const std::string newerTips =
    "<?xml version=\"1.0\"?><playtips version=\"5\" xmlFormatVersion=\"2\">"
    "<tab id=\"1\"><name>New</name><content>x</content></tab></playtips>";

std::vector<Fault> faults() {
    return {
        {"refused connection", {}, 200, "", true},
        {"404", {}, 404, "gone"},
        {"500", {}, 500, "trouble"},
        {"a body cut mid-transfer",
         [](int fd, const RawLoopbackServer&) {
             // Announces the full length but sends half of it, so the client can tell that the
             // body is short.
             RawLoopbackServer::send(fd, head(newerTips.size()) + newerTips.substr(0, newerTips.size() / 2));
         }},
        {"a body over the cap", {}, 200, std::string(70000, 'x')},
        {"a slow drip past the total deadline",
         [](int fd, const RawLoopbackServer& server) {
             RawLoopbackServer::send(fd, head(newerTips.size()));
             // One byte each 100 ms keeps the transfer moving, so only a limit on the total time
             // ends it. The 1500 ms allowed pass after about 15 bytes, while the whole text would
             // need more than 12 seconds. The check of stopping() lets the server's thread leave
             // early.
             for (char c : newerTips) {
                 if (server.stopping() || !RawLoopbackServer::send(fd, std::string(1, c))) return;
                 std::this_thread::sleep_for(100ms);
             }
         }},
        {"a redirect to another scheme",
         [](int fd, const RawLoopbackServer&) {
             RawLoopbackServer::send(fd,
                                     "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/info.xml\r\n"
                                     "Content-Length: 0\r\n\r\n");
         }},
        {"a document that is not XML", {}, 200, "<html><body>Sign in to the hotel Wi-Fi"},
        {"TLS with an untrusted certificate", {}, 200, newerTips, false, true},
    };
}

class Saves : public appServiceProvider {};

class ServerFaults : public UpdatesTest, public ::testing::WithParamInterface<Fault> {
protected:
    // The base constructor has already set launchNum, but restoreDefaults() overwrites it, so it
    // is set again here. Before the third launch the play tips are refused without a request, and
    // no fault would be met.
    ServerFaults() : installation(appServices::install(saves)) {
        appServices::resetClassState();
        playtipsloader::resetClassState();
        updatingCrossSells::resetClassState();
        globalSettings::restoreDefaults();
        globalSettings::launchNum = 3;
        resizeForAndroid::b_AndroidLabel = "android1";
        // Small limits, so the cap and the deadline are met quickly.
        rt::HttpOptions options;
        // The table's 70000-byte body is over this cap, while the other bodies are far below it.
        options.maxBodyBytes = 65536;
        options.totalTimeoutMs = 1500;
        // The base class has installed a complete platform by now; a copy of it goes back with
        // only the HTTP client replaced.
        auto platform = appPlatform::get();
        platform.http = std::make_shared<rt::HttpClient>(stage.completions(), options);
        appPlatform::install(platform);
        // Both shipped documents carry version 1.0, which is the version the tests expect to find
        // in force after each fault.
        installDir.write("books/qe/info.xml",
                         "<playtips version=\"1.0\" xmlFormatVersion=\"2\">"
                         "<tab id=\"1\"><name>Shipped</name><content>s</content></tab></playtips>");
        installDir.write("books/qe/storybookandroid.xml",
                         "<crossSell version=\"1.0\" xmlFormatVersion=\"2\">"
                         "<ad id=\"init_ad1\"><link>l</link><imageSize size=\"1\">"
                         "<thumbImage>t.png</thumbImage><largeImage>g.png</largeImage>"
                         "</imageSize></ad></crossSell>");
    }
    // Runs before the base destructor clears the platform. The state put back here is static and
    // would otherwise leak into the next test.
    ~ServerFaults() override {
        appServices::resetClassState();
        playtipsloader::resetClassState();
        updatingCrossSells::resetClassState();
        globalSettings::restoreDefaults();
        resizeForAndroid::b_AndroidLabel = "android";
    }
    // Points the update server at whatever answers the fault.
    std::shared_ptr<void> aim(const Fault& fault) {
        if (fault.raw) {
            auto raw = std::make_shared<RawLoopbackServer>(fault.raw);
            EXPECT_TRUE(raw->start());
            globalSettings::theURL = raw->url("/vododeror/infant/");
            // The caller holds the server through a pointer without its type and must keep it
            // until the updater is gone. A null result means that nothing extra needs keeping
            // alive.
            return raw;
        }
        if (fault.untrustedTls) {
            struct Secure {
                // Declared before the server, whose initialiser reads the certificate and key.
                rt::testing::TestCertificate certificate;
                rt::testing::LoopbackServer server{
                    std::make_unique<httplib::SSLServer>(certificate.cert, certificate.key), "https"};
            };
            auto secure = std::make_shared<Secure>();
            secure->server.routes().Get(R"(/(.*))",
                                        [body = fault.body](const httplib::Request&, httplib::Response& res) {
                                            res.set_content(body, "text/xml");
                                        });
            EXPECT_TRUE(secure->server.start());
            globalSettings::theURL = secure->server.url("/vododeror/infant/");
            return secure;
        }
        if (fault.deadPort) {
            globalSettings::theURL = "http://127.0.0.1:" + std::to_string(rt::testing::deadLoopbackPort()) + "/";
        } else {
            globalSettings::theURL = server.url("/vododeror/infant/");
            serve("/vododeror/infant/books/qe/info.xml", fault.body, fault.status);
            serve("/vododeror/infant/books/qe/storybookandroid.xml", fault.body, fault.status);
        }
        return nullptr;
    }

    // Declared before the installation that refers to it, so that it is built first and destroyed
    // last.
    Saves saves;
    appServices::installation installation;
};

TEST_P(ServerFaults, ThePlayTipsKeepTheShippedDocument) {
    auto raw = aim(GetParam());
    // A recognisable cached copy, which must still be there unchanged after the failed download.
    ASSERT_TRUE(data.write("adImages/info.xml", "<cached/>"));
    playtipsloader loader(&install);
    settle();
    // The deadline comes after the failure has already been handled, so this also checks that a
    // late deadline doesn't disturb the shipped document.
    loader.runOutOftimetoLoadedXml("ran out of time");
    EXPECT_NE(playtipsloader::playTipsText.find("Shipped"), std::string::npos);
    EXPECT_EQ(globalSettings::playTipsUpdated, 1.0);
    EXPECT_EQ(data.read("adImages/info.xml").value(), "<cached/>");
    EXPECT_EQ(stage.completions().inFlight(), 0u);
}

TEST_P(ServerFaults, TheCrossSellsKeepTheShippedAdvertisement) {
    auto raw = aim(GetParam());
    updatingCrossSells updater(&install);
    settle();
    updater.runOutOftimetoLoadedXml("didn't have enough time to download");
    // Lets anything the deadline has started finish before the results are read.
    settle();
    ASSERT_EQ(updater.getAdsLoaded().size(), 1u);
    EXPECT_EQ(updater.getAdsLoaded()[0]->id, "init_ad1");
    EXPECT_EQ(globalSettings::adUpdated, 1.0);
    // Nothing was cached beforehand here, so the file may not exist at all.
    EXPECT_FALSE(data.exists("adImages/storybookandroid.xml"));
    EXPECT_EQ(stage.completions().inFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaults, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. "a body cut mid-transfer" becomes
                             // "abodycutmidtransfer".
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace updates::test
