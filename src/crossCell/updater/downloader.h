#pragma once
// Fetches one file of the update server (plain GET) into the flat cache "adImages/" of the
// private folder, or reports the cached copy. From the third launch on only: before that it
// refuses with "don't download", cached or not.
//
// The cache holds a file under the last "/"-separated segment of its URL. That name comes
// from outside, so it must be one safe file name: a URL ending in "/", "." or "..", or whose
// last segment hides a slash or backslash as %2F / %5C, names no file and fails cleanly.
// A body is written only when it is complete and passes the owner's check (a picture that
// decodes, a well-formed document): the cache file is then replaced at once and whole, and a
// refused or failed download leaves the previous copy as it was.
//
// The receiver owns the downloader (or outlives it): it is reported to on the main thread,
// inside download() for a cached file, and may destroy the downloader from its handler.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crossCell/updater/offThread.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/base/result.h"
#include "runtime/services/http_client.h"

class downloadReceiver;

class downloader {
public:
    // Checks a fetched body before it may replace the cache file; runs off the main thread.
    using bodyCheck = std::function<rt::Status(std::string_view body)>;
    static constexpr const char* cacheFolder = "adImages/";

    explicit downloader(downloadReceiver& receiver);
    ~downloader();
    downloader(const downloader&) = delete;
    downloader& operator=(const downloader&) = delete;

    void setBodyCheck(bodyCheck check) { check_ = std::move(check); }

    void download(const std::string& url, const std::string& id, bool force = false);
    // The cache file as UTF-8 text; none when it does not exist (or cannot be read).
    std::optional<std::string> getFileContents() const;
    // Cancels the request in flight; nothing more is reported for it.
    void destroy();

    // The cache file's name for a URL, or why the URL names none.
    static rt::Result<std::string> cacheName(std::string_view url);

    std::string thefilename;
    std::string downloadFile;
    std::string theId;
    bool b_problemEncountered = false;

private:
    void fetch(const std::string& url);
    void fetched(std::string body);
    void save(const std::string& body);
    void fail(const std::string& message);

    downloadReceiver& thecallBack_;
    bodyCheck check_;
    rt::CancelOnDestroy<rt::HttpRequest> urlStream_;
    offThreadTask checking_;
    std::string url_;
};
