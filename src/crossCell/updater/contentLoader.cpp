#include "crossCell/updater/contentLoader.h"

#include "runtime/base/log.h"
#include "runtime/display/clip.h"

contentLoader::contentLoader(std::shared_ptr<rt::Packages> packages, handler onLoaded)
    : packages_(std::move(packages)), onLoaded_(std::move(onLoaded)) {}

contentLoader::~contentLoader() { destroy(); }

void contentLoader::loadContent(const std::string& path, const std::string& id, bool) {
    destroy();
    id_ = id;
    auto fail = [this](const std::string& why) {
        const std::string message = "downloader:ioErrorHandler: " + why;
        rt::log(message);
        // The owner may drop this loader in its handler.
        if (auto report = onLoaded_) report(nullptr, message);
    };
    if (!packages_) return fail(path + ": no packages to load into");
    load_ = packages_->loadLater(path,
                                 [this, path, id, fail](const rt::Result<std::shared_ptr<const rt::Library>>& result) {
                                     if (!result) return fail(path + ": " + result.error());
                                     packageName_ = result.value()->name();
                                     asset_ = result.value()->makeClip(id);
                                     if (!asset_) return fail(path + " has no definition \"" + id + "\"");
                                     if (auto report = onLoaded_) report(this, "");
                                 });
}

std::shared_ptr<rt::Clip> contentLoader::getAssets(const std::string& id) const { return id == id_ ? asset_ : nullptr; }

void contentLoader::destroy() {
    load_.cancel();
    asset_.reset();
    if (packages_ && !packageName_.empty()) packages_->unload(packageName_);
    packageName_.clear();
}
