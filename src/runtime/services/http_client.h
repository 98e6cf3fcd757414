#pragma once
// HTTP GET on libcurl. Transfers run on a background thread; every report (the body, or an
// error) arrives on the main thread through the CompletionQueue, never inside get().
//
//   HttpRequest r = http.get(url,
//       [](HttpResponse res) { /* res.body: the raw bytes */ },
//       [](HttpError err) { log(err.message); });
//   r.cancel();   // from now on neither callback runs
//
// Rules: only http and https, also across redirects; redirects followed up to a limit;
// TLS peers verified (certificate chain and host name); a 2xx status is success, any other
// final status an error that names it; a body over the size limit is an error, not a cut
// body; an answer cut inside its headers or short of its Content-Length is an error; every
// transfer ends within a total time. Error messages read like
// "HTTP status 404 Not Found (GET http://host/x)".

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/base/completion_queue.h"

namespace rt {

class CurlWorker;

struct HttpOptions {
    long maxRedirects = 5;
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
    long connectTimeoutMs = 20000;
    // Every transfer ends within this time, connection and redirects included, however the
    // server paces its answer; 0 sets no total limit.
    long totalTimeoutMs = 30000;
    // A transfer slower than lowSpeedBytesPerS for lowSpeedTimeS seconds in a row fails
    // before the total limit; 0 bytes per second turns this off.
    long lowSpeedBytesPerS = 100;
    long lowSpeedTimeS = 15;
    // A PEM file of certificates to trust instead of the system's (tests, a private
    // server). Verification stays on either way.
    std::string trustedCertificates;
    std::string userAgent = "storybook";
};

struct HttpResponse {
    int status = 0;
    std::string body;  // raw bytes
    std::string url;   // after redirects
};

struct HttpError {
    std::string message;
    int status = 0;  // the HTTP status, or 0 when no answer came
};

// A request in flight. Copies share it.
class HttpRequest {
public:
    HttpRequest() = default;
    // No report comes after this, even one already on its way to the main thread.
    void cancel();
    // Neither reported nor cancelled yet.
    bool active() const;

private:
    friend class HttpClient;
    struct State;
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class HttpClient {
public:
    using OnDone = std::function<void(HttpResponse)>;
    using OnError = std::function<void(HttpError)>;

    explicit HttpClient(CompletionQueue& queue, HttpOptions options = {});
    // Cancels every request: none reports afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequest get(const std::string& url, OnDone onDone, OnError onError);

    const HttpOptions& options() const { return options_; }

private:
    CompletionQueue& queue_;
    HttpOptions options_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    // Made by the first request: libcurl is opened then, not when the client is made.
    std::shared_ptr<CurlWorker> worker_;
};

}  // namespace rt
