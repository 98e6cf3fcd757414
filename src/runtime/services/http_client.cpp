/*
 * Runs HTTP GETs on a curl worker thread and reports their outcomes on the main thread. get()
 * creates the shared request state, opens a completion ticket, sets up a curl handle and gives it
 * to the worker. There onHeader() and onBody() fill a Download, which the completion function
 * turns into a response or an error. The ticket carries that outcome to State::report(), which
 * runs at most one callback. The cancelled and alive flags are tested again at that point, so a
 * result that comes too late is dropped.
 */
#include "runtime/services/http_client.h"

#include <cstring>
#include <variant>

#include "runtime/curl/curl_library.h"
#include "runtime/services/curl_worker.h"
#include "runtime/services/safe_name.h"

namespace rt {

// Shared by the copies of a request and by the closures of its transfer, so it lives as long as
// the last of them. The transfer's completion function reads only the cancelled flag on the worker
// thread, which is why that one is atomic.
struct HttpRequest::State {
    std::atomic<bool> cancelled = false;
    // Main thread only.
    bool reported = false;
    HttpClient::OnDone onDone;
    HttpClient::OnError onError;
    std::shared_ptr<std::atomic<bool>> clientAlive;
    // Weak, so a request the caller keeps does not keep the worker alive after the client has
    // gone.
    std::weak_ptr<CurlWorker> worker;
    CurlWorker::TransferId transfer = 0;

    using Outcome = std::variant<HttpResponse, HttpError>;
    void report(Outcome outcome) {
        // The alive flag is held by shared pointer, so it can still be read here after the client
        // is destroyed.
        if (reported || cancelled || !*clientAlive) return;
        reported = true;
        // The callbacks are released before they run, so what they hold is let go even if
        // the caller keeps the request.
        auto done = std::move(onDone);
        auto error = std::move(onError);
        if (auto* response = std::get_if<HttpResponse>(&outcome)) {
            if (done) done(std::move(*response));
        } else if (error) {
            error(std::get<HttpError>(std::move(outcome)));
        }
    }
};

void HttpRequest::cancel() {
    if (!state_ || state_->cancelled) return;
    // Set before the abort, so an outcome already queued is dropped by report(). Clearing the
    // callbacks frees what they hold at once, even while copies of the request remain.
    state_->cancelled = true;
    state_->onDone = nullptr;
    state_->onError = nullptr;
    // The pointer is empty when the request failed before reaching the worker or the client has
    // gone; then there is nothing to abort.
    if (auto worker = state_->worker.lock()) worker->abort(state_->transfer);
}

bool HttpRequest::active() const { return state_ && !state_->cancelled && !state_->reported; }

namespace {

// What the worker thread collects while a transfer runs.
struct Download {
    std::size_t cap = 0;
    std::string body;
    bool overCap = false;
    std::string reason;         // reason phrase of the last status line
    bool headersEnded = false;  // the blank line after the last status line's headers came
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    size_t n = size * count;
    // Tested before appending, so the body never grows past the cap; a body of exactly cap bytes
    // passes. overCap lets describeFailure() tell this stop from other write errors.
    if (d->body.size() + n > d->cap) {
        d->overCap = true;
        return 0;  // makes curl stop with a write error
    }
    d->body.append(data, n);
    return n;
}

// Curl calls this once per header line, for each response in a redirect chain, so what remains at
// the end describes the last one. Returning anything but n would abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new response begins (the first, or the one after a redirect).
        d->body.clear();
        d->overCap = false;
        d->reason.clear();
        d->headersEnded = false;
        // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found".
        // A line with nothing after the status leaves it empty.
        auto firstSpace = line.find(' ');
        auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
        if (secondSpace != std::string_view::npos) {
            auto reason = line.substr(secondSpace + 1);
            while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
            d->reason = std::string(reason);
        }
    } else if (line == "\r\n" || line == "\n") {
        d->headersEnded = true;
    }
    return n;
}

// The reason phrase as it may go into a message: quoted with its control and non-ASCII
// bytes escaped when it has any, so a server cannot break the one-line log.
std::string printableReason(const std::string& reason) {
    for (unsigned char c : reason)
        if (c < 0x20 || c >= 0x7F) return quoteName(reason);
    return reason;
}

// What is wrong with an answer curl took as complete, or nothing.
std::string cutShort(const Download& d, CURL* easy) {
    if (!d.headersEnded) return "the answer was cut inside its headers";
    // Stays -1 when the server announced no length, and the comparison is then skipped. get() asks
    // for no content decoding, so the body's size can be compared with the announced length.
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0 &&
        static_cast<curl_off_t>(d.body.size()) < length)
        return "the body was cut short (" + std::to_string(d.body.size()) + " of " + std::to_string(length) + " bytes)";
    return {};
}

HttpError describeFailure(CURLcode code, const Download& d, const HttpOptions& options, const std::string& url) {
    std::string what;
    // The size limit shows up in two ways: curl refuses an announced length that is too large, or
    // onBody() stops a body that outgrows the cap.
    if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && d.overCap)) {
        what = "the response body is larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        what = "more than " + std::to_string(options.maxRedirects) + " redirects";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        what = std::string("timed out: ") + (d.errorText[0] ? d.errorText : curl_easy_strerror(code));
    } else {
        what = curl_easy_strerror(code);
        // The buffer may repeat curl's general text for the code; it is added only when it says
        // something else.
        if (d.errorText[0] && std::strcmp(d.errorText, what.c_str()) != 0) what += std::string(": ") + d.errorText;
    }
    return HttpError{what + " (GET " + url + ")", 0};
}

}  // namespace

HttpClient::HttpClient(CompletionQueue& queue, HttpOptions options) : queue_(queue), options_(std::move(options)) {}

// Clearing the flag first covers outcomes already waiting in the queue, which stopping the worker
// cannot call back.
HttpClient::~HttpClient() {
    *alive_ = false;
    worker_.reset();  // aborts every transfer and joins the thread
}

HttpRequest HttpClient::get(const std::string& url, OnDone onDone, OnError onError) {
    auto state = std::make_shared<HttpRequest::State>();
    state->onDone = std::move(onDone);
    state->onError = std::move(onError);
    state->clientAlive = alive_;
    auto ticket = std::make_shared<CompletionQueue::Ticket>(queue_.begin());

    ensureCurlReady();
    CURL* easy = curl_easy_init();
    if (!easy) {
        std::string why = curlLibrary().problem();
        if (why.empty()) why = "cannot start a transfer";
        // Even a failure known at once goes through the queue, so the caller has its HttpRequest
        // before onError runs.
        ticket->complete([state, url, why] { state->report(HttpError{why + " (GET " + url + ")", 0}); });
        return HttpRequest(state);
    }
    if (!worker_) worker_ = std::make_shared<CurlWorker>();
    state->worker = worker_;
    auto download = std::make_shared<Download>();
    download->cap = options_.maxBodyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // The first setting governs the url given, the second the ones redirects lead to; both are
    // needed.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, options_.trustedCertificates.c_str());
    // Curl must not use signals for its timeouts, since transfers run outside the main thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerS);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedTimeS);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    // Curl keeps raw pointers into the Download. The completion function below captures the shared
    // pointer, which keeps it alive during the transfer.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, download->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, download.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, download.get());

    // Copied, because the completion function runs on the worker thread and should not reach into
    // the client.
    HttpOptions options = options_;
    // The transfer may end before its id is stored; that does no harm, as the completion function
    // does not read the id.
    state->transfer = worker_->add(easy, [state, ticket, download, options, url](CURLcode code, CURL* done) {
        if (state->cancelled) return;  // the ticket closes as this function is dropped
        long status = 0;
        curl_easy_getinfo(done, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(done, CURLINFO_EFFECTIVE_URL, &effective);
        // The text behind effective belongs to the curl handle, so it is copied while the handle
        // is still valid.
        std::string finalUrl = effective ? effective : url;

        HttpRequest::State::Outcome outcome;
        // The order decides which error is named: a failure from curl first, then a cut answer,
        // then the status. A 404 whose body was cut is therefore reported as cut, with status 0.
        if (code != CURLE_OK) {
            outcome = describeFailure(code, *download, options, url);
        } else if (std::string cut = cutShort(*download, done); !cut.empty()) {
            outcome = HttpError{cut + " (GET " + finalUrl + ")", 0};
        } else if (status < 200 || status > 299) {
            std::string what = "HTTP status " + std::to_string(status);
            if (!download->reason.empty()) what += " " + printableReason(download->reason);
            outcome = HttpError{what + " (GET " + finalUrl + ")", static_cast<int>(status)};
        } else {
            outcome = HttpResponse{static_cast<int>(status), std::move(download->body), finalUrl};
        }
        // The outcome is moved along, so a large body is not copied on its way to the callback.
        ticket->complete([state, outcome = std::move(outcome)]() mutable { state->report(std::move(outcome)); });
    });
    return HttpRequest(state);
}

}  // namespace rt
