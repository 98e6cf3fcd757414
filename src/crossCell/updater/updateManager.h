#pragma once
// One client's downloads and loads: a downloader per downloadImage, an imageLoader per
// loadImage, their results forwarded to the client (updateCallBack), all torn down by
// destroy. Pictures fetched through it must decode before they replace their cache file.
//
// The client owns its manager. Reports may come inside downloadImage / loadImage (a cached
// file, a built-in asset) and the client may destroy or drop entries from inside a report:
// the manager never touches a downloader or loader after handing a report on.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crossCell/updater/updateCallBack.h"

namespace rt {
class DisplayObject;
}

namespace rt {
class Packages;
}

class downloader;
class imageLoader;

class updateManager : public downloadReceiver {
public:
    struct imageEntry {
        std::string id;
        std::unique_ptr<imageLoader> loader;
        std::shared_ptr<rt::DisplayObject> loaded;
    };

    // Libraries and built-in assets come from `packages`, else from the app's.
    explicit updateManager(updateCallBack* client, std::shared_ptr<rt::Packages> packages = nullptr);
    ~updateManager() override;
    updateManager(const updateManager&) = delete;
    updateManager& operator=(const updateManager&) = delete;

    void downloadImage(const std::string& url, bool force, const std::string& id);
    void loadImage(const std::string& path, const std::string& id, bool builtIn = false,
                   bool sharedDefinitions = false);

    // From the downloaders and loaders.
    void imageDownloaded(const std::string& location, const std::string& id) override;
    void problemError(const std::string& message, const std::string& id) override;
    void imageLoaded(std::shared_ptr<rt::DisplayObject> content, const std::string& id,
                     const std::optional<std::string>& definition);

    int getIndexInList(const std::string& id) const;
    std::shared_ptr<rt::DisplayObject> getAssets(const std::string& id) const;
    void unloadAdImages(const std::string& id);
    void clearLoadedImages();
    void stopLoading();
    void destroy(bool clearImages = true);

    std::size_t downloaderCount() const { return lstdownloaders_.size(); }
    const std::shared_ptr<rt::Packages>& packages() const { return packages_; }

private:
    updateCallBack* theupdateCallback_;
    std::shared_ptr<rt::Packages> packages_;
    std::vector<std::unique_ptr<downloader>> lstdownloaders_;
    std::vector<imageEntry> lstimageLoaders_;
    // Downloaders and loaders dropped while one of them may still be reporting: they go at
    // the next request or at the manager's end, never inside their own report.
    std::vector<std::unique_ptr<downloader>> retiredDownloaders_;
    std::vector<std::unique_ptr<imageLoader>> retiredLoaders_;
};
