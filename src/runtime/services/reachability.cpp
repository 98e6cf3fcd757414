/*
 * Answers whether a connection can be opened by running a connect-only curl transfer and turning
 * its result code into one report. start() derives a probe URL, hands the configured handle to the
 * worker, and completes a queue ticket with a closure that calls Probe::report. The Probe is
 * shared by the monitor and those closures, so it outlives stop(), and its flags decide whether a
 * late result still gets through.
 */
#include "runtime/services/reachability.h"

#include <array>
#include <atomic>

#include "runtime/services/curl_worker.h"

namespace rt {

struct ReachabilityMonitor::Probe {
    // Atomic because the transfer callback reads it on the worker's side while stop() may set it.
    std::atomic<bool> stopped = false;
    bool reported = false;  // main thread only
    OnReport onReport;
    CurlWorker::TransferId transfer = 0;

    void report(ReachabilityReport r) {
        if (stopped || reported) return;
        reported = true;
        // Moved to a local first: the function may call start() or stop(), which clears onReport,
        // and must not be destroyed while it runs.
        auto fn = std::move(onReport);
        if (fn) fn(std::move(r));
    }
};

namespace {

// "http://host:port/" for the address's host and port: connecting to it with CONNECT_ONLY
// opens the TCP connection and nothing more, whatever the address's own scheme.
std::string probeUrlOf(const std::string& address, std::string& problem) {
    CURLU* u = curl_url();
    std::string result;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        problem = "the address cannot be read";
    } else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host) {
        problem = "the address names no host";
    } else if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK || !port) {
        problem = "the address names no port";
    } else {
        result = std::string("http://") + host + ":" + port + "/";
    }
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return result;
}

}  // namespace

ReachabilityMonitor::ReachabilityMonitor(CompletionQueue& queue, long timeoutMs)
    : queue_(queue), timeoutMs_(timeoutMs), worker_(std::make_shared<CurlWorker>()) {}

ReachabilityMonitor::~ReachabilityMonitor() {
    stop();
    worker_.reset();
}

void ReachabilityMonitor::stop() {
    if (!probe_) return;
    // Set before the abort, so a callback that begins after this returns at its first line.
    probe_->stopped = true;
    probe_->onReport = nullptr;
    worker_->abort(probe_->transfer);
    probe_.reset();
}

bool ReachabilityMonitor::running() const { return probe_ && !probe_->reported; }

void ReachabilityMonitor::start(const std::string& address, OnReport onReport) {
    stop();
    auto probe = std::make_shared<Probe>();
    probe->onReport = std::move(onReport);
    probe_ = probe;
    auto ticket = std::make_shared<CompletionQueue::Ticket>(queue_.begin());

    std::string problem;
    std::string url = probeUrlOf(address, problem);
    CURL* easy = url.empty() ? nullptr : curl_easy_init();
    if (!easy) {
        if (problem.empty()) problem = "cannot start a probe";
        ticket->complete([probe, problem, address] { probe->report({false, problem + " (" + address + ")"}); });
        return;
    }
    // curl keeps only a pointer to this buffer, so the callback's capture keeps it alive for the
    // transfer. The zeroed first byte marks "no extra text".
    auto errorText = std::make_shared<std::array<char, CURL_ERROR_SIZE>>();
    (*errorText)[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs_);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText->data());
    probe->transfer = worker_->add(easy, [probe, ticket, errorText, address](CURLcode code, CURL*) {
        if (probe->stopped) return;
        ReachabilityReport r;
        r.available = code == CURLE_OK;
        if (!r.available)
            r.detail = std::string(curl_easy_strerror(code)) +
                       ((*errorText)[0] ? std::string(": ") + errorText->data() : "") + " (" + address + ")";
        // report() tests the flag again, since stop() can still come before this closure runs.
        ticket->complete([probe, r] { probe->report(r); });
    });
}

}  // namespace rt
