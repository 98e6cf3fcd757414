#pragma once
// A reachability monitor for one address: can a connection to the address's host and port
// be opened now? The probe resolves the host and opens a TCP connection (no request is
// sent, no TLS handshake made) on a background thread, and reports once, on the main
// thread, through the CompletionQueue. Then it is done; start() again for a new probe.
//
//   monitor.start("https://www.example.com/page", [](ReachabilityReport r) {
//       log(r.available ? "connected" : "disconnected");
//   });

#include <functional>
#include <memory>
#include <string>

#include "runtime/base/completion_queue.h"

namespace rt {

class CurlWorker;

struct ReachabilityReport {
    bool available = false;
    std::string detail;  // why not, when not available
};

class ReachabilityMonitor {
public:
    using OnReport = std::function<void(ReachabilityReport)>;

    explicit ReachabilityMonitor(CompletionQueue& queue, long timeoutMs = 10000);
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    // Stops a running probe (it will not report) and probes the address: a URL
    // ("http://host:port/...", the port defaulting to the scheme's) or a bare host name.
    void start(const std::string& address, OnReport onReport);
    // The running probe will not report.
    void stop();
    bool running() const;

private:
    struct Probe;
    CompletionQueue& queue_;
    long timeoutMs_;
    std::shared_ptr<Probe> probe_;
    std::shared_ptr<CurlWorker> worker_;
};

}  // namespace rt
