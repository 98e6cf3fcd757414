#pragma once
// Loads one asset package of the install folder without waiting and reports to its owner:
// the shell's loader of the information panel's package.
//
// A package is a library of the install folder; its definitions become available by name
// (rt::Packages) and the asset taken under an id is an instance of the package's definition
// of that name. It reads only the install folder: downloads and the picture cache come with
// the download machinery.

#include <functional>
#include <memory>
#include <string>

#include "runtime/base/cancel_on_destroy.h"
#include "runtime/content/packages.h"

namespace rt {
class Clip;
}

class contentLoader {
public:
    // The owner's handler: (this loader, empty text) when the asset is loaded, (none, the
    // reason) when it is not.
    using handler = std::function<void(contentLoader*, const std::string&)>;

    contentLoader(std::shared_ptr<rt::Packages> packages, handler onLoaded);
    ~contentLoader();
    contentLoader(const contentLoader&) = delete;
    contentLoader& operator=(const contentLoader&) = delete;

    // Loads the package at `path` (relative to the install folder) and takes its definition
    // `id` as the asset.
    void loadContent(const std::string& path, const std::string& id, bool sharedDefinitions = false);
    // The loaded asset of this id, or none (not loaded, failed, or another id).
    std::shared_ptr<rt::Clip> getAssets(const std::string& id) const;
    // Stops a load in flight and unloads the package.
    void destroy();

private:
    std::shared_ptr<rt::Packages> packages_;
    handler onLoaded_;
    rt::CancelOnDestroy<rt::PackageLoad> load_;
    std::string id_;
    std::string packageName_;
    std::shared_ptr<rt::Clip> asset_;
};
