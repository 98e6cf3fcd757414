/*
 * Wraps an updateManager so that its owner deals with one handler instead of the manager's
 * separate reports. A successful load passes this loader to the handler, which can then fetch the
 * object with getAssets; a failure passes null and the reason.
 */
#include "crossCell/updater/contentLoader.h"

#include "crossCell/updater/updateManager.h"
#include "runtime/display/clip.h"

// The manager is built from packages_, because the parameter has been moved from by then;
// packages_ must therefore stay declared before theupdateManager_.
contentLoader::contentLoader(std::shared_ptr<rt::Packages> packages, handler onLoaded)
    : packages_(std::move(packages)),
      sCallBackFunc_(std::move(onLoaded)),
      theupdateManager_(std::make_unique<updateManager>(this, packages_)) {}

contentLoader::~contentLoader() { destroy(); }

void contentLoader::loadContent(const std::string& path, const std::string& id, bool sharedDefinitions) {
    retired_.reset();
    if (!theupdateManager_) theupdateManager_ = std::make_unique<updateManager>(this, packages_);
    theupdateManager_->loadImage(path, id, false, sharedDefinitions);
}

std::shared_ptr<rt::Clip> contentLoader::getAssets(const std::string& id) const {
    // Null also when the loaded object is not a Clip, since the cast then fails.
    return theupdateManager_ ? std::dynamic_pointer_cast<rt::Clip>(theupdateManager_->getAssets(id)) : nullptr;
}

void contentLoader::updateDone(std::shared_ptr<rt::DisplayObject>, const std::string&,
                               const std::optional<std::string>&) {
    // The owner may drop this loader in its handler.
    if (auto report = sCallBackFunc_) report(this, "");
}

void contentLoader::problemError(const std::string& message, const std::string&) {
    if (auto report = sCallBackFunc_) report(nullptr, message);
}

void contentLoader::destroy() {
    if (!theupdateManager_) return;
    theupdateManager_->destroy(true);
    // Dropped later than its own reports: destroy may be called from inside one.
    retired_ = std::move(theupdateManager_);
}
