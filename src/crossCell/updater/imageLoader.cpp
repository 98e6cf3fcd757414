/*
 * Finds out what kind of asset a path names and loads it accordingly. An install-folder file comes
 * first, as a library or a picture; then a picture in the private folder; a built-in request
 * reports a definition name without loading anything. Pictures are decoded through offThreadTask
 * and libraries loaded through the packages, and both end in loaded() or failed(), which report to
 * the manager with the stored id.
 */
#include "crossCell/updater/imageLoader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "appbase/appPlatform.h"
#include "crossCell/updater/updateManager.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/symbol.h"
#include "runtime/media/image/image_file.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/private_folder.h"

namespace {

bool endsWith(const std::string& text, std::string_view end) {
    // The size test comes first, since the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A location of the private folder that names a regular file (the cache's pictures). Paths
// elsewhere are not read: a location comes from a downloaded document's processing.
bool isPrivateFile(const std::string& location) {
    auto* folder = appPlatform::get().dataFolder;
    if (!folder || location.empty()) return false;
    std::error_code ec;
    // Both paths are made canonical so that ".." parts and symbolic links are resolved before the
    // comparison; a path that climbs out of the root then no longer starts with it.
    const auto root = std::filesystem::weakly_canonical(folder->root(), ec);
    if (ec) return false;
    const auto file = std::filesystem::weakly_canonical(location, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return false;
    // Compares whole path components, not characters. With the root "/data/app",
    // "/data/app/adImages/a.png" matches to the root's end and is accepted, while
    // "/data/app2/a.png" differs at "app2" and is refused; a plain text prefix would accept both.
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

}  // namespace

imageLoader::imageLoader(updateManager& manager) : bcallBack_(manager) {}

imageLoader::~imageLoader() { destroy(); }

bool imageLoader::checkFileExistForInitAd(const std::string& path) const {
    auto* install = appPlatform::get().installFolder;
    return !path.empty() && install && install->exists(path);
}

void imageLoader::loadImage(const std::string& path, const std::string& id, bool builtIn, bool sharedDefinitions) {
    theId = id;
    theURL = path;
    const bool installed = checkFileExistForInitAd(path);
    // An installed file wins over the built-in flag, so a path that exists in the install folder
    // is loaded as a file either way.
    if (installed) builtIn = false;
    if (!builtIn) {
        if (installed) {
            stopLoading();
            if (endsWith(path, ".lib")) return loadLibrary(path, sharedDefinitions);
            if (auto file = appPlatform::get().installFolder->location(path)) return loadPicture(file.value());
            return;
        }
        if (isPrivateFile(path)) {
            stopLoading();
            return loadPicture(path);
        }
        // Neither a file nor a built-in asset: the request ends silently.
        return;
    }
    auto& packages = bcallBack_.packages();
    // Built-in assets are reported inside this call with null content and the name, leaving it to
    // the receiver to make an instance. An unknown name ends without a report.
    if (packages && packages->hasDefinition(path)) bcallBack_.imageLoaded(nullptr, id, path);
}

void imageLoader::loadPicture(const std::string& file) {
    auto& platform = appPlatform::get();
    auto done = [this](rt::Result<std::shared_ptr<rt::PixelImage>> picture) {
        if (!picture) return failed(picture.error());
        loaded(std::make_shared<rt::Bitmap>(picture.value(), true));
    };
    // Captures the path by value and not this, since the worker may still be running it after the
    // loader is destroyed.
    auto work = [file] { return rt::loadImageFile(file); };
    // Without a worker or a stage the picture is decoded right here, so the report comes before
    // loadImage returns.
    if (platform.worker && platform.stage)
        decoding_ =
            offThreadTask::run(*platform.worker, platform.stage->completions(), std::move(work), std::move(done));
    else done(work());
}

void imageLoader::loadLibrary(const std::string& path, bool) {
    auto& packages = bcallBack_.packages();
    if (!packages) return failed(path + ": no packages to load into");
    libraryLoad_ =
        packages->loadLater(path, [this, path](const rt::Result<std::shared_ptr<const rt::Library>>& result) {
            if (!result) return failed(path + ": " + result.error());
            // Noted before the definition is looked up, so that destroy() unloads the package even
            // when the library lacks the wanted definition.
            packageName_ = result.value()->name();
            auto asset = result.value()->makeClip(theId);
            if (!asset) return failed(path + " has no definition \"" + theId + "\"");
            loaded(asset);
        });
}

void imageLoader::loaded(std::shared_ptr<rt::DisplayObject> content) {
    bcallBack_.imageLoaded(std::move(content), theId, {});
}

void imageLoader::failed(const std::string& why) {
    const std::string message = "downloader:ioErrorHandler: " + why;
    rt::log(message);
    bcallBack_.problemError(message, theId);
}

void imageLoader::stopLoading() {
    decoding_.cancel();
    libraryLoad_.cancel();
}

void imageLoader::destroy() {
    // Pending loads are cancelled first, so none can report after the package is unloaded.
    // Clearing the name makes a repeated call harmless; the destructor calls this again after an
    // explicit destroy().
    stopLoading();
    auto& packages = bcallBack_.packages();
    if (packages && !packageName_.empty()) packages->unload(packageName_);
    packageName_.clear();
}
