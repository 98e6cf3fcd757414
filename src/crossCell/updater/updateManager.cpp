/*
 * Runs downloads and image loads for one client and forwards their results to it. Each request
 * gets its own downloader or imageLoader; loader entries are found by id and also hold the loaded
 * object for getAssets. A client may tear things down from inside a report, while the reporting
 * object is still on the call stack, so removed objects move to the retired lists and are freed at
 * the next request or with the manager.
 */
#include "crossCell/updater/updateManager.h"

#include "appbase/appPlatform.h"

#include "crossCell/updater/downloadChecks.h"
#include "crossCell/updater/downloader.h"
#include "crossCell/updater/imageLoader.h"
#include "runtime/display/clip.h"

updateManager::updateManager(updateCallBack* client, std::shared_ptr<rt::Packages> packages)
    : theupdateCallback_(client), packages_(packages ? std::move(packages) : appPlatform::get().packages) {}

updateManager::~updateManager() {
    // The client is cleared first, so nothing done during the teardown can report to an owner that
    // may itself be half destroyed.
    theupdateCallback_ = nullptr;
    destroy(true);
}

void updateManager::downloadImage(const std::string& url, bool force, const std::string& id) {
    retiredDownloaders_.clear();
    retiredLoaders_.clear();
    // Listed before the download starts, because a cached file is reported inside download() and a
    // destroy() from that report must find this downloader. It stays listed after finishing, until
    // destroy().
    lstdownloaders_.push_back(std::make_unique<downloader>(*this));
    downloader& fetcher = *lstdownloaders_.back();
    fetcher.setBodyCheck(isPicture);
    fetcher.download(url, id, force);
}

void updateManager::loadImage(const std::string& path, const std::string& id, bool builtIn, bool sharedDefinitions) {
    retiredDownloaders_.clear();
    retiredLoaders_.clear();
    // The entry must exist before loading starts: a built-in asset or an immediate decode calls
    // imageLoaded inside loadImage, which looks the entry up by id.
    lstimageLoaders_.push_back({id, std::make_unique<imageLoader>(*this), nullptr});
    imageLoader& loader = *lstimageLoaders_.back().loader;
    loader.loadImage(path, id, builtIn, sharedDefinitions);
}

void updateManager::imageDownloaded(const std::string& location, const std::string& id) {
    if (theupdateCallback_) theupdateCallback_->downloadingDone(location, id, false);
}

void updateManager::problemError(const std::string& message, const std::string& id) {
    if (theupdateCallback_) theupdateCallback_->problemError(message, id);
}

void updateManager::imageLoaded(std::shared_ptr<rt::DisplayObject> content, const std::string& id,
                                const std::optional<std::string>& definition) {
    // Stored before the client is told, so getAssets already works inside updateDone. For a
    // built-in asset the content is null and the entry stays without an object.
    if (int i = getIndexInList(id); i >= 0) lstimageLoaders_[std::size_t(i)].loaded = content;
    if (theupdateCallback_) theupdateCallback_->updateDone(content, id, definition);
}

int updateManager::getIndexInList(const std::string& id) const {
    // The first entry with the id is returned, so ids should be unique among the current loads.
    for (std::size_t i = 0; i < lstimageLoaders_.size(); ++i)
        if (lstimageLoaders_[i].id == id) return int(i);
    return -1;
}

std::shared_ptr<rt::DisplayObject> updateManager::getAssets(const std::string& id) const {
    int i = getIndexInList(id);
    return i < 0 ? nullptr : lstimageLoaders_[std::size_t(i)].loaded;
}

namespace {
void stopPlaying(const std::shared_ptr<rt::DisplayObject>& content) {
    // Content that is not a Clip, such as a bitmap, has nothing to stop and is passed over.
    if (auto clip = std::dynamic_pointer_cast<rt::Clip>(content)) clip->stop();
}
}  // namespace

void updateManager::unloadAdImages(const std::string& id) {
    int i = getIndexInList(id);
    if (i < 0) return;
    // The entry is moved out before the erase, which would otherwise destroy a loader that may be
    // reporting at this moment.
    auto entry = std::move(lstimageLoaders_[std::size_t(i)]);
    lstimageLoaders_.erase(lstimageLoaders_.begin() + i);
    entry.loader->destroy();
    stopPlaying(entry.loaded);
    retiredLoaders_.push_back(std::move(entry.loader));
}

void updateManager::clearLoadedImages() {
    auto entries = std::move(lstimageLoaders_);
    lstimageLoaders_.clear();
    for (auto& entry : entries) {
        entry.loader->destroy();
        stopPlaying(entry.loaded);
        retiredLoaders_.push_back(std::move(entry.loader));
    }
}

void updateManager::stopLoading() {
    // Passing false drops the downloads but keeps the loader entries, so objects already loaded
    // remain available through getAssets.
    destroy(false);
    for (auto& entry : lstimageLoaders_) entry.loader->stopLoading();
}

void updateManager::destroy(bool clearImages) {
    // Working on a moved-out list leaves the member empty from the start, so a nested call finds
    // nothing to destroy twice.
    auto fetchers = std::move(lstdownloaders_);
    lstdownloaders_.clear();
    for (auto& fetcher : fetchers) {
        fetcher->destroy();
        retiredDownloaders_.push_back(std::move(fetcher));
    }
    if (clearImages) clearLoadedImages();
}
