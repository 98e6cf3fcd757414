#pragma once
// The one background thread that drives libcurl transfers for a client (HTTP GETs,
// reachability probes). Transfers run side by side on one multi handle; while any runs the
// thread waits in curl_multi_poll and is woken when a transfer is added or aborted, so an
// abort takes effect at once, also in the middle of a slow response. With none it sleeps.
//
// Internal to the services: callers build an easy handle and get one call of `finished` on
// the worker thread, unless they abort first.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace rt {

class CurlWorker {
public:
    // Called on the worker thread with the transfer's result code, once, unless the transfer
    // was aborted. The easy handle is cleaned up after it returns.
    using Finished = std::function<void(CURLcode code, CURL* easy)>;
    using TransferId = std::uint64_t;

    CurlWorker();
    // Aborts every transfer (none reports) and joins the thread.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Takes the easy handle; never calls finished inside this call.
    TransferId add(CURL* easy, Finished finished);
    // The transfer is removed and finished is dropped without being called. Any thread.
    void abort(TransferId id);

private:
    struct Transfer {
        TransferId id;
        CURL* easy;
        Finished finished;
    };
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Transfer> toAdd_;
    std::vector<TransferId> toAbort_;
    bool stopping_ = false;
    TransferId nextId_ = 1;
    CURLM* multi_ = nullptr;
    std::thread thread_;
};

// curl_global_init, once per process, before the first handle.
void ensureCurlReady();

}  // namespace rt
