#pragma once
// One advertisement of the cross-sell document: its link, where its two pictures are (a
// cache location, a path of the install folder, or a built-in asset's name), how many are
// available and loaded, and the loaded pictures with the holders the screen put them in.
// The holders belong to the screen and may go first: they are held weakly.

#include <memory>
#include <optional>
#include <string>

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt

class adAssets {
public:
    // Puts the thumbnail (or the large picture) into the holder, making an instance of the
    // built-in definition when the picture is one. True.
    bool adSmallImage(const std::shared_ptr<rt::Clip>& holder);
    bool adLargeImage(const std::shared_ptr<rt::Clip>& holder);
    bool isImagesLoaded() const;
    // Takes the pictures out of their holders and forgets them; imageLoadedCount back to 0.
    void unloadChildren();
    void destroy();

    std::string id;
    int imageLoadedCount = 0;
    std::string imageSmallAdAssetLocation;
    std::string imageLargeAdAssetLocation;
    int downloadCount = 0;
    std::shared_ptr<rt::DisplayObject> imageSmallAdAsset;
    std::shared_ptr<rt::DisplayObject> imageLargeAdAsset;
    std::weak_ptr<rt::Clip> theParentLargeImage;
    std::weak_ptr<rt::Clip> theParentSmallImage;
    std::string theURL;
    bool internalAsset = false;
    std::optional<std::string> imageSmallAdClass;
    std::optional<std::string> imageLargeAdClass;

private:
    bool putInto(const std::shared_ptr<rt::Clip>& holder, std::weak_ptr<rt::Clip>& parent,
                 std::shared_ptr<rt::DisplayObject>& picture, const std::optional<std::string>& definition);
    void takeOut();
};
