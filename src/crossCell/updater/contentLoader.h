#pragma once
// Loads one asset through an updateManager and reports to its owner's handler: the shell's
// loader of the information panel's package ("files/tabControls.lib" under the id
// "playtips", its definitions shared). The asset of a library is its definition named as
// the id; a picture of the install folder or the cache is a bitmap.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "crossCell/updater/updateCallBack.h"

namespace rt {
class Clip;
class DisplayObject;
class Packages;
}  // namespace rt

class updateManager;

class contentLoader : public updateCallBack {
public:
    // The owner's handler: (this loader, empty text) when the asset is loaded, (none, the
    // reason) when it is not. The owner may destroy the loader inside it.
    using handler = std::function<void(contentLoader*, const std::string&)>;

    // Libraries and built-in assets come from `packages` (the app's when none is given).
    contentLoader(std::shared_ptr<rt::Packages> packages, handler onLoaded);
    ~contentLoader() override;
    contentLoader(const contentLoader&) = delete;
    contentLoader& operator=(const contentLoader&) = delete;

    void loadContent(const std::string& path, const std::string& id, bool sharedDefinitions = false);
    // The loaded asset of this id, or none (not loaded, failed, or another id).
    std::shared_ptr<rt::Clip> getAssets(const std::string& id) const;
    void destroy();

    void updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                    const std::optional<std::string>& definition) override;
    void downloadingDone(const std::string&, const std::string&, bool) override {}
    void problemError(const std::string& message, const std::string& id) override;

private:
    std::shared_ptr<rt::Packages> packages_;
    handler sCallBackFunc_;
    std::unique_ptr<updateManager> theupdateManager_;
    std::unique_ptr<updateManager> retired_;
};
