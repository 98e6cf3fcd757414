// TLS peers are verified: an HTTPS server on loopback with a certificate made for this test
// is refused by default, accepted when that certificate is trusted, and refused again when
// the host name does not match it.

#include <gtest/gtest.h>

#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "loopback_server.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/http_client.h"
#include "temp_folder.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

// A self-signed certificate for IP 127.0.0.1, made fresh for each run (no key is kept in
// the repository).
struct TestCertificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] :
             {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    bool writePem(const std::filesystem::path& path) const {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return false;
        bool ok = PEM_write_X509(f, cert) == 1;
        std::fclose(f);
        return ok;
    }
};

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

    TestCertificate certificate;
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
