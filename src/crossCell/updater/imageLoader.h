#pragma once
// Loads one picture or authored asset for an updateManager: a file of the install folder (a
// picture, or a library whose definition named by the request's id is the asset), a picture
// of the download cache (named by its location; decoded as a picture only), or an asset
// built into the app, by name (a definition of the loaded packages). Files are read and
// decoded off the main thread; the result comes back through the manager.

#include <memory>
#include <optional>
#include <string>

#include "crossCell/updater/offThread.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/content/packages.h"

namespace rt {
class DisplayObject;
}

class updateManager;

class imageLoader {
public:
    // The manager owns the loader.
    explicit imageLoader(updateManager& manager);
    ~imageLoader();
    imageLoader(const imageLoader&) = delete;
    imageLoader& operator=(const imageLoader&) = delete;

    void loadImage(const std::string& path, const std::string& id, bool builtIn = false,
                   bool sharedDefinitions = false);
    // The path names a file of the install folder.
    bool checkFileExistForInitAd(const std::string& path) const;
    void stopLoading();
    // stopLoading, and the loaded content unloaded.
    void destroy();

    std::string theURL;
    std::string theId;

private:
    void loadPicture(const std::string& file);
    void loadLibrary(const std::string& path, bool sharedDefinitions);
    void loaded(std::shared_ptr<rt::DisplayObject> content);
    void failed(const std::string& why);

    updateManager& bcallBack_;
    offThreadTask decoding_;
    rt::CancelOnDestroy<rt::PackageLoad> libraryLoad_;
    std::string packageName_;
};
