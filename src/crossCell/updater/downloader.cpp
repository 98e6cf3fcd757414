/*
 * Turns a URL into a cache file and reports that file's location to the receiver. A request is
 * first refused or named, then answered from the cache or fetched; a fetched body goes through the
 * optional check and is then saved. The file name and id of the current request are kept in
 * members that the later steps read, so one downloader serves one request at a time. Starting
 * another fetch cancels the previous transfer and its check.
 */
#include "crossCell/updater/downloader.h"

#include <algorithm>
#include <cctype>

#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "crossCell/updater/updateCallBack.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/services/private_folder.h"
#include "runtime/services/safe_name.h"

namespace {

bool hidesSeparator(std::string_view name) {
    std::string lower(name);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would give where char is signed. Lower-casing lets one search find both "%2F" and
    // "%2f".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("%2f") != std::string::npos || lower.find("%5c") != std::string::npos;
}

}  // namespace

downloader::downloader(downloadReceiver& receiver) : thecallBack_(receiver) {}

downloader::~downloader() {
    urlStream_.cancel();
    checking_.cancel();
}

rt::Result<std::string> downloader::cacheName(std::string_view url) {
    // The name is the last segment of the URL's path; a URL of a host alone has none.
    const auto scheme = url.find("://");
    const auto pathStart = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (pathStart == std::string_view::npos) return rt::Status::failure("the URL names no file");
    std::string_view name = url.substr(url.find_last_of('/') + 1);
    if (hidesSeparator(name))
        return rt::Status::failure("the URL's file name hides a separator: " + rt::quoteName(name));
    if (auto ok = rt::checkFileName(name); !ok) return rt::Status::failure("the URL names no file: " + ok.error());
    return std::string(name);
}

void downloader::download(const std::string& url, const std::string& id, bool force) {
    rt::log("download url " + url + "  " + std::to_string(globalSettings::launchNum));
    // A count of 2 is still refused and 3 goes on. The refusal is reported inside this call and
    // leaves the members of an earlier request unchanged.
    if (globalSettings::launchNum < 3) {
        rt::log("don't download");
        thecallBack_.problemError("don't download", id);
        return;
    }
    theId = id;
    b_problemEncountered = false;
    auto* folder = appPlatform::get().dataFolder;
    auto name = cacheName(url);
    if (!name || !folder) {
        // Nothing to fetch into: the request ends as a failed save, before any transfer.
        rt::log("Could not save file: " + (name ? std::string("no private folder") : name.error()));
        thefilename.clear();
        downloadFile.clear();
        thecallBack_.problemError("downloader:downloaded file could not be saved", id);
        return;
    }
    thefilename = name.value();
    const std::string cachePath = std::string(cacheFolder) + thefilename;
    auto location = folder->location(cachePath);
    downloadFile = location ? location.value() : std::string();
    // With force the file is fetched even if a cached copy exists.
    if (force || !folder->exists(cachePath)) return fetch(url);
    thecallBack_.imageDownloaded(downloadFile, id);
}

void downloader::fetch(const std::string& url) {
    // An answer to the earlier request must not arrive now: it would be saved under the new
    // thefilename and reported with the new theId.
    urlStream_.cancel();
    checking_.cancel();
    url_ = url;
    auto& platform = appPlatform::get();
    // Without a network client the fetch cannot start; that ends silently.
    if (!platform.http) return;
    // Both handlers capture this, which holds because urlStream_ is cancelled when the downloader
    // is destroyed.
    urlStream_ = platform.http->get(
        url, [this](rt::HttpResponse response) { fetched(std::move(response.body)); },
        [this](rt::HttpError error) {
            rt::log("download error");
            urlStream_.cancel();
            b_problemEncountered = true;
            fail("downloader:onDownload_IOErrorHandler :: " + error.message);
        });
}

void downloader::fetched(std::string body) {
    urlStream_.cancel();
    if (b_problemEncountered) return;
    auto& platform = appPlatform::get();
    if (!check_ || !platform.worker || !platform.stage) return save(body);
    // The body is shared because the worker checks it and the main thread saves it afterwards. The
    // worker's function holds its own copy of the check and does not capture this, so it can
    // finish even if the downloader has gone.
    auto shared = std::make_shared<std::string>(std::move(body));
    checking_ = offThreadTask::run(
        *platform.worker, platform.stage->completions(), [check = check_, shared] { return check(*shared); },
        [this, shared](rt::Status verdict) {
            if (!verdict) {
                rt::log("Could not save file: " + rt::quoteName(thefilename) + " was refused: " + verdict.error());
                return fail("downloader:downloaded file could not be saved");
            }
            save(*shared);
        });
}

void downloader::save(const std::string& body) {
    auto* folder = appPlatform::get().dataFolder;
    const std::string cachePath = std::string(cacheFolder) + thefilename;
    rt::Status written = folder ? folder->write(cachePath, body) : rt::Status::failure("no private folder");
    // The file counts as saved once it is also marked as excluded from backup; a failure of either
    // step is reported as a failed save.
    if (written) written = folder->excludeFromBackup(cachePath);
    rt::log("download complete");
    if (!written) {
        rt::log("Could not save file");
        return fail("downloader:downloaded file could not be saved");
    }
    // If no location can be had now, the one worked out in download() stands.
    if (auto location = folder->location(cachePath)) downloadFile = location.value();
    // The report comes last because the receiver may destroy this downloader inside it.
    thecallBack_.imageDownloaded(downloadFile, theId);
}

void downloader::fail(const std::string& message) { thecallBack_.problemError(message, theId); }

std::optional<std::string> downloader::getFileContents() const {
    auto* folder = appPlatform::get().dataFolder;
    // The name is empty before the first accepted request and after a URL that gave no usable
    // name. destroy() keeps it, so the file can still be read after that.
    if (!folder || thefilename.empty()) return std::nullopt;
    auto text = folder->read(std::string(cacheFolder) + thefilename);
    if (!text) return std::nullopt;
    return text.value();
}

void downloader::destroy() {
    if (urlStream_.get().active()) rt::log("destroy urlstream");
    urlStream_.cancel();
    checking_.cancel();
    url_.clear();
}
