/*
 * Runs HttpClient against a real HTTP server on the loopback interface. The fixture gives the
 * server one route per behaviour, such as redirects, oversized bodies or an answer held back at a
 * gate. A request's callbacks write into an Outcome, but only when the CompletionQueue is drained,
 * so tests start a request, wait for the queue to go idle, drain it and then look. Cancelling a
 * request or destroying its client before the drain has to leave the Outcome untouched.
 */
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/http_client.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

// The body cap given to the client. One test expects "1000 bytes" in the error text, so the two
// have to change together.
constexpr std::size_t kCap = 1000;

// What one request reported, seen from the main thread.
struct Outcome {
    // Counts successes and errors together, so a request that reported twice, or once each way,
    // shows up as 2.
    int reports = 0;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    // Starts true and is only ever and-ed, so a single report on another thread turns it false for
    // good. It says nothing unless reports is above 0.
    bool onMainThread = true;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = server.routes();
        r.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            // The length counts three raw bytes plus the nine of "raw bytes". Without it the
            // string would end at the leading NUL and be empty.
            res.set_content(std::string("\0\x01\xFFraw bytes", 12), "application/octet-stream");
        });
        r.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        r.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // From here to "/ok" takes two redirects, the library's default 302 and then a 301, which
        // stays within the client's limit of 3.
        r.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hop"); });
        r.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 301); });
        r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        r.Get("/toFile",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        r.Get("/atCap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap, 'a'), "text/plain");
        });
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kCap + 1, 'b'), "text/plain");
        });
        r.Get("/bigChunked", [](const httplib::Request&, httplib::Response& res) {
            // No length announced: the cap must hold while the body streams in.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // Ends the body after 4000 bytes, in chunks of 100. A client that ignored the cap
                // would then receive a complete answer and fail the test instead of reading on
                // endlessly.
                if (offset >= 4 * kCap) {
                    sink.done();
                    return true;
                }
                std::string chunk(100, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Tells the test that the request has arrived, then holds the answer until the gate opens.
        // The 10 s bound frees the server thread even if nobody opens it.
        r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.arrive();
            slowGate.waitOpen(10s);
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }
    // The server stops in its destructor, after the client has closed its connections.
    void TearDown() override { slowGate.open(); }

    void settle() {
        ASSERT_TRUE(queue.waitIdle(10s));
        queue.drain();
    }

    // The callbacks keep a reference to the Outcome, so it has to outlive the drain unless the
    // request is dropped first. The thread that calls this is taken as the main thread, so the
    // same one has to drain.
    HttpRequest start(const std::string& url, Outcome& out, HttpClient& client) {
        auto mainThread = std::this_thread::get_id();
        return client.get(
            url,
            [&out, mainThread](HttpResponse r) {
                ++out.reports;
                out.onMainThread = out.onMainThread && std::this_thread::get_id() == mainThread;
                out.response = std::move(r);
            },
            [&out, mainThread](HttpError e) {
                ++out.reports;
                out.onMainThread = out.onMainThread && std::this_thread::get_id() == mainThread;
                out.error = std::move(e);
            });
    }
    Outcome fetch(const std::string& path) {
        Outcome out;
        // The returned handle is discarded and the report still arrives, so dropping an
        // HttpRequest does not cancel it.
        start(server.url(path), out, http);
        settle();
        return out;
    }

    // Destruction runs from the bottom up: the client goes before the queue it was given, then the
    // server, and last the gate that the server's slow handler uses.
    testing::Gate slowGate;
    testing::LoopbackServer server;
    CompletionQueue queue;
    HttpClient http{queue, [] {
                        HttpOptions o;
                        o.maxBodyBytes = kCap;
                        o.maxRedirects = 3;
                        return o;
                    }()};
};

TEST_F(HttpClientTest, BodyArrivesAsRawBytesOnTheMainThreadAtTheDrain) {
    Outcome out;
    HttpRequest request = start(server.url("/ok"), out, http);
    // A request stays active until its callback has run, even if the transfer itself has already
    // finished.
    EXPECT_TRUE(request.active());
    ASSERT_TRUE(queue.waitIdle(10s));
    EXPECT_EQ(out.reports, 0);  // nothing runs before the main thread drains
    queue.drain();

    ASSERT_EQ(out.reports, 1);
    EXPECT_TRUE(out.onMainThread);
    ASSERT_TRUE(out.response);
    EXPECT_EQ(out.response->status, 200);
    EXPECT_EQ(out.response->body, std::string("\0\x01\xFFraw bytes", 12));
    EXPECT_FALSE(request.active());

    Outcome empty = fetch("/empty");
    ASSERT_TRUE(empty.response);
    // A success without a body is a response with an empty body, not an error.
    EXPECT_EQ(empty.response->status, 204);
    EXPECT_EQ(empty.response->body, "");
}

TEST_F(HttpClientTest, ErrorStatusesAreErrorsThatNameTheStatus) {
    struct Case {
        const char* path;
        int status;
        const char* text;
    };
    for (const Case& c : {Case{"/missing", 404, "HTTP status 404 Not Found"},
                          Case{"/broken", 500, "HTTP status 500 Internal Server Error"}}) {
        Outcome out = fetch(c.path);
        ASSERT_EQ(out.reports, 1) << c.path;
        ASSERT_TRUE(out.error) << c.path;
        // The 404 route does send a body, but it must not reach the success callback.
        EXPECT_FALSE(out.response);
        EXPECT_EQ(out.error->status, c.status);
        EXPECT_NE(out.error->message.find(c.text), std::string::npos) << out.error->message;
        EXPECT_NE(out.error->message.find(c.path), std::string::npos) << out.error->message;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimit) {
    Outcome out = fetch("/old");
    ASSERT_TRUE(out.response) << (out.error ? out.error->message : "");
    EXPECT_EQ(out.response->body, std::string("\0\x01\xFFraw bytes", 12));
    // The response carries the address that finally answered, not the one asked for.
    EXPECT_EQ(out.response->url, server.url("/ok"));

    Outcome loop = fetch("/loop");
    ASSERT_TRUE(loop.error);
    EXPECT_NE(loop.error->message.find("more than 3 redirects"), std::string::npos) << loop.error->message;

    // A redirect may not lead out of HTTP, for instance to a local file.
    Outcome toFile = fetch("/toFile");
    ASSERT_TRUE(toFile.error);
    EXPECT_FALSE(toFile.response);
}

TEST_F(HttpClientTest, BodyOverTheCapIsAClearError) {
    // The cap is inclusive: 1000 bytes pass, and the 1001 of "/big" do not.
    Outcome atCap = fetch("/atCap");
    ASSERT_TRUE(atCap.response);
    EXPECT_EQ(atCap.response->body.size(), kCap);

    for (const char* path : {"/big", "/bigChunked"}) {
        Outcome out = fetch(path);
        ASSERT_EQ(out.reports, 1) << path;
        ASSERT_TRUE(out.error) << path;
        EXPECT_NE(out.error->message.find("larger than the limit of 1000 bytes"), std::string::npos)
            << out.error->message;
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
    Outcome out;
    start("http://127.0.0.1:" + std::to_string(testing::deadLoopbackPort()) + "/x", out, http);
    settle();
    ASSERT_EQ(out.reports, 1);
    ASSERT_TRUE(out.error);
    // No HTTP answer ever came, so there is no status to report and the field is 0.
    EXPECT_EQ(out.error->status, 0);
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_NE(out.error->message.find("onnect"), std::string::npos) << out.error->message;
}

// Even an address that can never be fetched reports exactly once, through the queue like any other
// failure, so callers need no second error path.
TEST_F(HttpClientTest, UnsupportedAddressesAreErrorsNotCrashes) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url", ""}) {
        Outcome out;
        start(url, out, http);
        settle();
        EXPECT_EQ(out.reports, 1) << url;
        EXPECT_TRUE(out.error) << url;
    }
}

TEST_F(HttpClientTest, CancelledSlowResponseNeverReports) {
    Outcome out;
    HttpRequest request = start(server.url("/slow"), out, http);
    // Without this wait the cancel could come before the request reaches the server, and no
    // transfer in progress would be tested.
    ASSERT_TRUE(slowGate.waitArrived(10s));
    // The 5 s wait below is shorter than the 10 s the handler may hold its answer, so going idle
    // in time has to come from the cancel.
    request.cancel();
    EXPECT_FALSE(request.active());
    // The transfer is dropped at once, while the server still holds its answer.
    EXPECT_TRUE(queue.waitIdle(5s));
    slowGate.open();
    queue.drain();
    EXPECT_EQ(out.reports, 0);

    // Also when the cancel comes after the result is already queued for the main thread.
    Outcome late;
    HttpRequest second = start(server.url("/ok"), late, http);
    ASSERT_TRUE(queue.waitIdle(10s));
    ASSERT_EQ(queue.queued(), 1u);
    second.cancel();
    queue.drain();
    EXPECT_EQ(late.reports, 0);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsRequestsInFlight) {
    Outcome out;
    {
        // A client of its own, so that it can be destroyed while the fixture's queue lives on and
        // is drained afterwards.
        HttpClient client(queue);
        start(server.url("/slow"), out, client);
        ASSERT_TRUE(slowGate.waitArrived(10s));
    }
    EXPECT_TRUE(queue.waitIdle(5s));
    slowGate.open();
    queue.drain();
    EXPECT_EQ(out.reports, 0);
}

TEST_F(HttpClientTest, ManyRequestsRunSideBySide) {
    // Sized up front because the callbacks keep references to the elements; growing the vector
    // later would move them.
    std::vector<Outcome> outs(20);
    for (std::size_t i = 0; i < outs.size(); ++i) start(server.url(i % 2 ? "/ok" : "/missing"), outs[i], http);
    settle();
    for (std::size_t i = 0; i < outs.size(); ++i) {
        EXPECT_EQ(outs[i].reports, 1);
        // Odd indexes asked for "/ok" and even ones for "/missing", so a result delivered to a
        // neighbouring request would show here.
        EXPECT_EQ(outs[i].response.has_value(), i % 2 == 1);
    }
}

}  // namespace
}  // namespace rt
