/*
 * Drives many curl transfers on one thread through a multi handle. Callers only queue additions
 * and aborts under the mutex; the loop takes both lists, advances the transfers and calls each
 * finished callback on its own thread. An easy handle belongs to the worker once added, and is
 * cleaned up whether it completes, is aborted or is still waiting at shutdown.
 */
#include "runtime/services/curl_worker.h"

#include <algorithm>

namespace rt {

void ensureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlWorker::CurlWorker() {
    ensureCurlReady();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { loop(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Two wake-ups, because the loop sleeps on the condition variable when idle and in
    // curl_multi_poll when transfers run.
    wake_.notify_one();
    curl_multi_wakeup(multi_);
    thread_.join();
    // These never started; they are freed without calling their callbacks.
    for (auto& t : toAdd_) curl_easy_cleanup(t.easy);
    toAdd_.clear();
    curl_multi_cleanup(multi_);
}

CurlWorker::TransferId CurlWorker::add(CURL* easy, Finished finished) {
    TransferId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        toAdd_.push_back({id, easy, std::move(finished)});
    }
    wake_.notify_one();
    curl_multi_wakeup(multi_);
    return id;
}

void CurlWorker::abort(TransferId id) {
    Transfer notStarted{0, nullptr, {}};
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(toAdd_.begin(), toAdd_.end(), [&](const Transfer& t) { return t.id == id; });
        if (it != toAdd_.end()) {
            notStarted = std::move(*it);
            toAdd_.erase(it);
        } else {
            // Already taken by the loop, or finished; the loop ignores an id it does not find.
            toAbort_.push_back(id);
        }
    }
    if (notStarted.easy) {
        // Freed off the lock, and on the caller's thread, since the multi handle never saw it.
        curl_easy_cleanup(notStarted.easy);
    } else {
        curl_multi_wakeup(multi_);
    }
}

void CurlWorker::loop() {
    std::vector<Transfer> running;
    auto drop = [&](std::vector<Transfer>::iterator it) {
        curl_multi_remove_handle(multi_, it->easy);
        curl_easy_cleanup(it->easy);
        running.erase(it);
    };

    while (true) {
        std::vector<Transfer> adds;
        std::vector<TransferId> aborts;
        {
            std::unique_lock lock(mutex_);
            // With nothing to drive, sleep until there is (curl_multi_poll would wake every
            // second for nothing).
            if (running.empty()) wake_.wait(lock, [&] { return stopping_ || !toAdd_.empty(); });
            if (stopping_) break;
            // Swapped out so that callers can queue more while curl works unlocked.
            adds.swap(toAdd_);
            aborts.swap(toAbort_);
        }
        for (auto& t : adds) {
            curl_multi_add_handle(multi_, t.easy);
            running.push_back(std::move(t));
        }
        // Follows the additions, so an abort also finds a transfer taken in this same pass.
        for (TransferId id : aborts) {
            auto it = std::find_if(running.begin(), running.end(), [&](const Transfer& t) { return t.id == id; });
            if (it != running.end()) drop(it);
        }

        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            // Handle and result are copied now because removing the handle invalidates msg.
            CURLcode code = msg->data.result;
            auto it = std::find_if(running.begin(), running.end(), [&](const Transfer& t) { return t.easy == easy; });
            if (it == running.end()) continue;
            // Moved out first, as the erase destroys the transfer that holds it.
            Finished finished = std::move(it->finished);
            curl_multi_remove_handle(multi_, easy);
            running.erase(it);
            // The handle is still alive here so the callback can query it; it must not keep it, as
            // it is freed next.
            finished(code, easy);
            curl_easy_cleanup(easy);
        }
        // Waits for socket activity, a wake-up or at most 1000 ms.
        if (!running.empty()) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    while (!running.empty()) drop(running.begin());
}

}  // namespace rt
