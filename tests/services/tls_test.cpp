// TLS peers are verified: an HTTPS server on loopback with a certificate made for this test
// is refused by default, accepted when that certificate is trusted, and refused again when
// the host name does not match it.

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "test_certificate.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/http_client.h"
#include "temp_folder.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.key && certificate.cert);
        ASSERT_TRUE(certificate.writePem(pem));
        server.routes().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret page", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }

    // The message of an error, or "ok:" and the body.
    std::string fetch(const std::string& url, HttpOptions options) {
        HttpClient client(queue, options);
        std::string result = "no report";
        client.get(
            url, [&](HttpResponse r) { result = "ok:" + r.body; }, [&](HttpError e) { result = e.message; });
        EXPECT_TRUE(queue.waitIdle(10s));
        queue.drain();
        return result;
    }

    testing::TestCertificate certificate;
    testing::TempFolder temp;
    std::filesystem::path pem = temp / "loopback.pem";
    testing::LoopbackServer server{std::make_unique<httplib::SSLServer>(certificate.cert, certificate.key), "https"};
    CompletionQueue queue;
};

TEST_F(TlsTest, UntrustedCertificateIsRefused) {
    std::string result = fetch(server.url("/secure"), {});
    EXPECT_FALSE(result.starts_with("ok:")) << result;
    EXPECT_NE(result.find("certificate"), std::string::npos) << result;
}

TEST_F(TlsTest, TrustedCertificateIsAccepted) {
    HttpOptions options;
    options.trustedCertificates = pem.string();
    EXPECT_EQ(fetch(server.url("/secure"), options), "ok:secret page");
}

TEST_F(TlsTest, HostNameMustMatchTheCertificate) {
    HttpOptions options;
    options.trustedCertificates = pem.string();
    std::string result = fetch("https://localhost:" + std::to_string(server.port()) + "/secure", options);
    EXPECT_FALSE(result.starts_with("ok:")) << result;
    EXPECT_NE(result.find("subject name"), std::string::npos) << result;
}

}  // namespace
}  // namespace rt
