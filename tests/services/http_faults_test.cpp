// Servers that misbehave: answers dripped a byte at a time, answers cut short, reason
// phrases with control bytes. Each is a bare loopback socket scripted byte by byte.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "loopback_server.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/http_client.h"

namespace rt {
namespace {

using namespace std::chrono_literals;
using testing::RawLoopbackServer;

struct Report {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
};

// One GET through a client of its own; nothing when no report came within the wait, which
// is far longer than any limit the tests set.
std::optional<Report> fetch(const std::string& url, HttpOptions options = {}) {
    CompletionQueue queue;
    HttpClient http(queue, options);
    Report report;
    http.get(
        url, [&](HttpResponse r) { report.response = std::move(r); },
        [&](HttpError e) { report.error = std::move(e); });
    if (!queue.waitIdle(15s)) return std::nullopt;
    queue.drain();
    return report;
}

// Sends bytes one at a time, `gap` apart, until the client hangs up or the test ends.
void drip(int fd, const RawLoopbackServer& server, const std::string& bytes, std::chrono::milliseconds gap) {
    for (std::size_t i = 0; !server.stopping(); i = (i + 1) % bytes.size()) {
        if (!RawLoopbackServer::send(fd, bytes.substr(i, 1))) return;
        std::this_thread::sleep_for(gap);
    }
}

TEST(HttpDeadlines, DrippingServerIsCutOffAtTheTotalDeadline) {
    struct Case {
        const char* what;
        std::string head;  // sent at once
        std::string dripped;
    };
    const Case cases[] = {
        {"body dripped", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x"},
        {"headers dripped", "HTTP/1.1 200 OK\r\n", "X-Slow: y\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawLoopbackServer server([&](int fd, const RawLoopbackServer& s) {
            if (RawLoopbackServer::send(fd, c.head)) drip(fd, s, c.dripped, 50ms);
        });
        ASSERT_TRUE(server.start());
        HttpOptions options;
        options.totalTimeoutMs = 1000;
        options.lowSpeedBytesPerS = 0;  // only the total deadline applies
        auto report = fetch(server.url("/drip"), options);
        ASSERT_TRUE(report) << "the transfer was never cut off";
        ASSERT_TRUE(report->error);
        EXPECT_FALSE(report->response);
        EXPECT_TRUE(report->error->message.starts_with("timed out")) << report->error->message;
        EXPECT_NE(report->error->message.find("/drip"), std::string::npos) << report->error->message;
    }
}

TEST(HttpDeadlines, TransferBelowTheLowSpeedIsCutOff) {
    RawLoopbackServer server([](int fd, const RawLoopbackServer& s) {
        if (RawLoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) drip(fd, s, "x", 50ms);
    });
    ASSERT_TRUE(server.start());
    HttpOptions options;
    options.totalTimeoutMs = 0;  // no total deadline: the speed alone must end it
    options.lowSpeedBytesPerS = 1000;
    options.lowSpeedTimeS = 1;
    auto report = fetch(server.url("/drip"), options);
    ASSERT_TRUE(report) << "the transfer was never cut off";
    ASSERT_TRUE(report->error);
    EXPECT_TRUE(report->error->message.starts_with("timed out")) << report->error->message;
}

TEST(HttpCutAnswers, AnswerCutShortIsAnErrorAndACompleteOneIsNot) {
    struct Case {
        const char* what;
        std::string sent;                 // then the connection closes
        std::optional<std::string> body;  // the body of a success, or nothing for an error
    };
    const Case cases[] = {
        {"nothing at all", "", std::nullopt},
        {"status line only", "HTTP/1.1 200 OK\r\n", std::nullopt},
        {"cut inside the headers", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Ty", std::nullopt},
        {"cut before the blank line", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", std::nullopt},
        {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", std::nullopt},
        {"body of the announced length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", "abc"},
        {"body that ends with the connection", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc", "abc"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawLoopbackServer server([&](int fd, const RawLoopbackServer&) { RawLoopbackServer::send(fd, c.sent); });
        ASSERT_TRUE(server.start());
        auto report = fetch(server.url("/cut"));
        ASSERT_TRUE(report);
        if (c.body) {
            ASSERT_TRUE(report->response) << (report->error ? report->error->message : "");
            EXPECT_EQ(report->response->body, *c.body);
        } else {
            ASSERT_TRUE(report->error) << "reported success with the body '"
                                       << (report->response ? report->response->body : "") << "'";
            EXPECT_FALSE(report->response);
            EXPECT_NE(report->error->message.find("(GET " + server.url("/cut") + ")"), std::string::npos)
                << report->error->message;
        }
    }
}

TEST(HttpCutAnswers, CutAnswerAfterARedirectIsAnError) {
    // The first answer is whole, the one it leads to is cut after its status line.
    int served = 0;
    RawLoopbackServer server([&](int fd, const RawLoopbackServer&) {
        RawLoopbackServer::send(fd, served++ == 0 ? "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"
                                                  : "HTTP/1.1 200 OK\r\n");
    });
    ASSERT_TRUE(server.start());
    auto report = fetch(server.url("/first"));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->error) << "reported success";
}

TEST(HttpCutAnswers, ReasonPhraseWithControlBytesIsQuotedInTheError) {
    RawLoopbackServer server([](int fd, const RawLoopbackServer&) {
        RawLoopbackServer::send(fd, "HTTP/1.1 404 Not\x1b[2J Found\x07\r\nContent-Length: 0\r\n\r\n");
    });
    ASSERT_TRUE(server.start());
    auto report = fetch(server.url("/x"));
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->error);
    EXPECT_EQ(report->error->status, 404);
    const std::string& message = report->error->message;
    EXPECT_TRUE(message.starts_with("HTTP status 404 \"Not\\x1B[2J Found\\x07\"")) << message;
    for (unsigned char b : message) EXPECT_TRUE(b >= 0x20 && b < 0x7F) << message;
}

}  // namespace
}  // namespace rt
